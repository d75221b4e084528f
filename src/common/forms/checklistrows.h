#pragma once

class QAbstractItemView;

// Rows of a list of check boxes high enough for the whole box, with a
// margin above and below it (the style's rows are exactly as high as the
// box, which then looks cut off at the edges).
void giveCheckBoxesRoom(QAbstractItemView *list);
