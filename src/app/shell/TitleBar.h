#pragma once
// A window is at least as wide as its title needs: the window manager cuts a title that does
// not fit its title bar ("Select Prese…on Language").
class QString;

namespace qvoj {

// The width a title bar needs to show `title` whole: the title in a bold title-bar font (a
// point larger than the screens' own, as window managers draw it), with room for the window's
// icon and its three buttons.
int titleBarWidth(const QString& title);

} // namespace qvoj
