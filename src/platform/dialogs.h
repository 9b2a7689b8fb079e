#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/colour.h"

namespace zembrock {

enum class DialogIcon { Information, Warning, Critical };
// The button of a Yes/No question that Return and Space press before any other is chosen.
enum class DefaultAnswer { Yes, No };

// The program's questions and messages to the administrator. Texts are 8-bit (Windows-1252).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // True only when the administrator answers Yes. A question whose Yes cannot be undone (a
    // delete) has No as its default answer.
    virtual bool AskYesNo(const std::string& title, const std::string& text, DialogIcon icon,
                          DefaultAnswer defaultAnswer = DefaultAnswer::Yes) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text, DialogIcon icon) = 0;
    // A message with an OK button that is not waited for: the program goes on while it is open.
    // For what the program does by itself (a restart, a capture), which must neither stop while
    // a message waits for the administrator nor pile up copies of it: while one copy of a
    // message is open, the same message opens no other.
    virtual void Notify(const std::string& title, const std::string& text, DialogIcon icon) = 0;
    // A one-line input box; nullopt when cancelled. An answer typed with characters that
    // Windows-1252 lacks is not taken: the box says which ones and asks again.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                               const std::string& initial) = 0;
    // The colour dialog with the given custom colours, which it may change while it is open.
    // nullopt when cancelled.
    virtual std::optional<Colour> ChooseColour(Colour initial, std::array<Colour, kCustomColourCount>& custom,
                                               bool fullOpen) = 0;
};

}  // namespace zembrock
