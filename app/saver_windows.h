// One full-screen saver window per screen, owned together: built in screen
// order, then placed and shown in that order, destroyed in reverse order.
#pragma once

#include <memory>

#include "saver/kalvo1f.h"

class SaverWindows
{
public:
    // Creates one window for every screen the desktop reports; none is shown.
    SaverWindows();
    ~SaverWindows();

    // Gives window i the geometry of screen i and shows it full-screen.
    void showAll();

    int count() const { return n; }
    Kalvo1F &at(int i) { return windows[i]; }

private:
    int n;
    // delete[] destroys the elements from the last to the first, and a
    // throwing constructor unwinds the built ones the same way.
    std::unique_ptr<Kalvo1F[]> windows;
};
