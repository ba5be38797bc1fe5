#pragma once
// Prompts for the screen benchmarks: every message answered OK at once and no beep, so a bench
// times the screen, not a person.
#include "app/shell/Prompts.h"

namespace qvoj::bench {

class SilentPrompts : public Prompts {
public:
    QMessageBox::StandardButton message(Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override {
        return QMessageBox::Ok;
    }
    void beep() override {}
};

} // namespace qvoj::bench
