#include "app/testing/KeyedAnswersSave.h"

#include "app/shell/ProgramServices.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/Screens.h"
#include "core/base/SafeWrite.h"
#include "core/clients/AnswerSave.h"
#include "core/clients/ClientFile.h"
#include "core/shell/DataLocation.h"
#include "core/testing/ClientSession.h"

namespace qvoj {

bool saveKeyedAnswers(const ProgramServices& services, QWidget* parent, ClientSession& client,
                      const AnswerTarget& target, std::string_view answers) {
    try {
        client.storeAnswers(target, answers);
        return true;
    } catch (const FileNotDurable& e) {
        reportFailure(*services.prompts, e); // the file holds them
        return true;
    } catch (const DataDiskChanged& e) {
        std::unique_ptr<DataLocationUi> ui =
            services.screens ? services.screens->dataLocationUi(parent) : nullptr;
        if (!ui || !services.settings) {
            reportFailure(*services.prompts, e);
            return false;
        }
        // Declining to try another drive ends only this save: the keyed answers are the
        // supervisor's work, and the screen still holds them.
        ReopenDataLocation(*services.state, *services.settings, *ui, e.what());
        return false;
    } catch (const std::exception& e) {
        reportFailure(*services.prompts, e);
        return false;
    }
}

} // namespace qvoj
