#include "app/shell/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace qvoj {

namespace {

// The window's icon, its minimise, maximise and close buttons, and the bar's margins.
constexpr int kTitleBarButtonsWidth = 4 * 24 + 24;
// Window managers' default title fonts: a sans serif of about 9 points, bold.
constexpr double kTitlePointSize = 9.0;

} // namespace

int titleBarWidth(const QString& title) {
    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(std::max(kTitlePointSize, QApplication::font().pointSizeF() + 1));
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtonsWidth;
}

} // namespace qvoj
