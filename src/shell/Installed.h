#pragma once
// The replacement the program or a test installed for one of the shell's
// interfaces (not owned); null while the interface's own stands.

template <class Interface> inline Interface* Installed = nullptr;
