#pragma once

#include <filesystem>
#include <optional>

class QLabel;

namespace zembrock {

// Shows a map's picture stretched over the label, or clears the label when there is no picture
// file or it cannot be read as a picture.
void ShowMapPicture(QLabel* label, const std::optional<std::filesystem::path>& file);

}  // namespace zembrock
