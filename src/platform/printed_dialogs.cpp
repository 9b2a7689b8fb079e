#include "platform/printed_dialogs.h"

namespace zembrock {

void PrintLine(std::FILE* stream, const std::string& line) {
    const std::string text = line + "\n";
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stream));
    static_cast<void>(std::fflush(stream));
}

bool PrintedDialogs::AskYesNo(const std::string& title, const std::string& text, DialogIcon /*icon*/,
                              DefaultAnswer /*defaultAnswer*/) {
    PrintLine(stderr, title + ": " + text + " [answered No]");
    return false;
}

void PrintedDialogs::ShowMessage(const std::string& title, const std::string& text, DialogIcon /*icon*/) {
    PrintLine(stderr, title + ": " + text);
}

void PrintedDialogs::Notify(const std::string& title, const std::string& text, DialogIcon icon) {
    ShowMessage(title, text, icon);
}

std::optional<std::string> PrintedDialogs::AskText(const std::string& /*title*/,
                                                   const std::string& /*prompt*/,
                                                   const std::string& /*initial*/) {
    return std::nullopt;
}

std::optional<Colour> PrintedDialogs::ChooseColour(Colour /*initial*/,
                                                   std::array<Colour, kCustomColourCount>& /*custom*/,
                                                   bool /*fullOpen*/) {
    return std::nullopt;
}

}  // namespace zembrock
