// Persisted settings and shortcut slots in HKEY_CURRENT_USER\Software\Quillpane.
#pragma once

void loadSettings();
// Writes the whole set; "X" and "Y" only while the window exists.
void saveSettings();
