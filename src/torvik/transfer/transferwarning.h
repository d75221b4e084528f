#pragma once

class WriteProgress;

// A failed command of the transfer: the warning box (the text of
// textNumber under the title of text 23), then the progress window is
// closed and the pointer is the normal one again.
void warnAndCloseProgress(WriteProgress &progress, int textNumber);
