#pragma once

#include <QString>

// Fills every program step of a customer file made from the template (steps
// 1 to 254, all free): on each board terminal two timers on QEL outputs and
// a keypad feedback; on each virtual relay a two-step remote switch (first
// group) or a multi-relay remote switch (the others); then push-buttons with
// a remote switch over three relays of two modules under a condition and a
// condition switch, until the steps run out.
void fillFullInstallation(const QString &path);
