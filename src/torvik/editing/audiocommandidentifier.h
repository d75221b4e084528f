#pragma once

#include <QString>

// Stores a push-button identifier (16 hexadecimal digits) in one audio
// command of a QEL Audio module (Twr 1). Raises AppError on a database
// error or when the module has no such command.
void InscritIDTouchAudioCommandDansBase(const QString &databasePath, int qelAudio, int audioCommand,
                                        const QString &identifier);
