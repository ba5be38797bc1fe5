#include "app/shell/ScreenBody.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>
#include <algorithm>

namespace qvoj {

ScreenBody::ScreenBody(QWidget* parent, const QString& frameName, bool withHelpLine)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stage_ = new QWidget(this);
    stage_->setObjectName(QStringLiteral("stage"));
    stage_->installEventFilter(this);
    layout->addWidget(stage_, 1);
    if (withHelpLine) {
        msgPanel_ = new MsgPanel(this);
        layout->addWidget(msgPanel_);
    }

    frame_ = new QFrame(stage_);
    frame_->setObjectName(frameName);
    frame_->setFrameShape(QFrame::Panel);
    frame_->setFrameShadow(QFrame::Raised);

    choices_ = new MenuChoices(frame_, msgPanel_);
}

void ScreenBody::setFrameLift(int twips) {
    liftPixels_ = twipsToPixels(twips);
    placeFrame();
}

void ScreenBody::fitFrame() {
    frame_->adjustSize();
    QSize size = frame_->sizeHint();
    // A help line laid out for its longest text is not wider than the frame above it.
    if (msgPanel_)
        size.setWidth(std::max(size.width(), msgPanel_->minimumWidth()));
    frame_->setFixedSize(size);
    // The stage never gets smaller than the frame, so the window's minimum size keeps the
    // whole frame on screen.
    stage_->setMinimumSize(frame_->size());
    placeFrame();
}

void ScreenBody::placeFrame() {
    const int left = (stage_->width() - frame_->width()) / 2;
    const int top = stage_->height() / 2 - (frame_->height() + liftPixels_) / 2;
    frame_->move(std::max(0, left), std::max(0, top));
}

bool ScreenBody::eventFilter(QObject* watched, QEvent* e) {
    if (watched == stage_ && e->type() == QEvent::Resize)
        placeFrame();
    return QWidget::eventFilter(watched, e);
}

} // namespace qvoj
