#pragma once

#include <QString>
#include <functional>

// What the receive parser needs of the connected Helvan screen: it shows
// each push-button press reported on the bus while the screen is open, and
// plays a sound when the screen's sound option is ticked. The screen
// installs itself when it loads and removes itself when it unloads; the
// parser never opens or closes it.
namespace Link {

class HelvanScreen
{
public:
    virtual ~HelvanScreen() = default;
    // Replaces the whole caption of the label of the last press.
    virtual void setLastPressCaption(const QString &caption) = 0;
    // Whether the sound option is ticked.
    virtual bool soundSignalTicked() const = 0;
};

void setHelvanScreen(HelvanScreen *screen); // nullptr: the screen is closed
HelvanScreen *helvanScreen();

// Plays a sound file without waiting for its end, with the player the
// program installs at start (ProgramGui::setUp); tests install a recorder.
void playSoundAsync(const QString &path);
void setSoundPlayer(std::function<void(const QString &path)> player); // empty: no sound

} // namespace Link
