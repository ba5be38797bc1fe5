#pragma once
// The about box, which is also the splash screen of start-up. It reveals the logo with a
// short wipe: six strips over the logo shrink a little at every tick of Timer1 until they are
// gone, and FadeDone tells start-up the animation has finished.
#include <QDialog>
#include <QTimer>
#include <array>

class QLabel;
class QFrame;

namespace qvoj {

class HighlightPanel;
class MenuChoiceButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    bool Splash() const { return splash_; }
    void setSplash(bool on) { splash_ = on; }
    bool FadeDone() const { return fadeDone_; }

    // Splash mode: loads and shows the window without waiting for it.
    void showSplash();
    // Keeps the window events going until the opening animation has finished.
    void waitForFadeDone();
    // Splash mode: two closing ticks, then the window goes.
    void closeSplash();
    // About mode: loads and shows the window modally; OK closes it.
    void showAbout();

    // The timer and its tick, so a test can drive the animation one tick at a time.
    QTimer& Timer1() { return timer1_; }
    void Timer1Tick();

    // Tick lengths: 10 ms while opening, 1000 ms while closing. Tests and the start-up bench
    // shorten the closing ticks.
    void setClosingInterval(int ms) { closingInterval_ = ms; }

    // Height of strip i, in twips.
    int stripHeight(int i) const { return stripHeights_.at(std::size_t(i)); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void load();
    void placeStrip(int i);

    bool splash_ = false;
    bool fadeDone_ = false;
    bool closing_ = false;
    int closingInterval_ = 1000;

    QTimer timer1_;
    QLabel* pnlTitle_;
    QLabel* imgVRNLogo_;
    std::array<QFrame*, 6> strips_{};
    std::array<int, 6> stripHeights_{};
    std::array<QLabel*, 5> publisherPanels_{};
    HighlightPanel* okPanel_;
    MenuChoiceButton* cmdOK_;
};

// The program's logo, drawn here so the program carries no picture of anyone else's.
// `size` is in device-independent pixels; the picture is drawn at the screen's pixel ratio
// (or `ratio` when given), so it stays crisp on a scaled display.
QPixmap drawLogo(const QSize& size, qreal ratio = 0);

} // namespace qvoj
