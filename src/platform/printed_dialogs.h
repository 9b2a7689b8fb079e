#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/dialogs.h"

namespace zembrock {

// One line to a terminal or pipe, at once (a reader of a pipe sees every line as it is printed).
void PrintLine(std::FILE* stream, const std::string& line);

// Nobody to ask at a terminal or under a service manager: a message (waited for or not) is
// printed to the error output, a question is answered No, an input box and the colour dialog
// are cancelled.
class PrintedDialogs final : public Dialogs {
public:
    bool AskYesNo(const std::string& title, const std::string& text, DialogIcon icon,
                  DefaultAnswer defaultAnswer) override;
    void ShowMessage(const std::string& title, const std::string& text, DialogIcon icon) override;
    void Notify(const std::string& title, const std::string& text, DialogIcon icon) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::optional<Colour> ChooseColour(Colour initial, std::array<Colour, kCustomColourCount>& custom,
                                       bool fullOpen) override;
};

}  // namespace zembrock
