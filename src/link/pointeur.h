#pragma once

// The mouse pointer of the link windows: the hourglass while the bus is
// busy, the normal pointer afterwards. Without a widget application (plain
// tests) both do nothing.
namespace Pointeur {

void sablier();
// Back to the default pointer, however many hourglasses were stacked.
void normal();

} // namespace Pointeur
