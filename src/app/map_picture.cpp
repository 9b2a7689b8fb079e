#include "app/map_picture.h"

#include <QLabel>
#include <QPixmap>

#include "core/file_io.h"

namespace zembrock {

void ShowMapPicture(QLabel* label, const std::optional<std::filesystem::path>& file) {
    QPixmap picture;
    // Read through the program's own file access, which found the picture by its path; Qt would
    // take the path's name in its own encoding.
    if (const auto bytes = file ? ReadWholeFile(*file) : std::nullopt) {
        picture.loadFromData(QByteArray::fromStdString(*bytes));
    }
    if (picture.isNull()) {
        label->clear();
    } else {
        label->setPixmap(picture.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

}  // namespace zembrock
