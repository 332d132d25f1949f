#pragma once
// The font configuration (fontconfig reads a few dozen XML files and its font cache) is read
// the first time a text is measured: about a fifth of the start-up. The program starts reading
// it on a thread of its own before the application object is made, and waits for that thread
// before the first window shows text; in between, the main thread loads the platform and the
// settings.

// Starts the reading; called once, first thing in main(). A second call does nothing.
void SchriftkonfigurationVorladen();
// Returns when the reading started above has finished (at once when none was started).
void SchriftkonfigurationAbwarten();
