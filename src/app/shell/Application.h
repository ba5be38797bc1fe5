#pragma once
// What the whole program shares on screen: its name, its window icon and the screens' font.
// main() calls it once the application object exists; tests that look at windows call it too.
namespace qvoj {

// The screens were laid out in "MS Sans Serif" 8.25 pt. That family is mapped to Liberation
// Sans, whose metrics do not depend on what else the machine has installed, so every
// machine lays the screens out alike. Window titles are the screens' own: no program name is
// appended to them.
void setUpApplication();

} // namespace qvoj
