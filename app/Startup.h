// The steps of the program's start and end, shared by main and the start-up tests.
#pragma once

namespace startup {

// Gives the application its title and icon. Needs the QApplication object.
void Initialize();
// Creates Form1, the main window, with its initial run settings, then Form2, the About box,
// hidden. Neither is shown yet.
void CreateForms();
// Shows Form1 and handles messages until the program's last window has closed.
void Run();
// Destroys both windows.
void DestroyForms();

} // namespace startup
