#include "standin_client/record_file.h"

#include <cstdio>
#include <system_error>

namespace zembrock::standin {

RecordFile::RecordFile(const std::filesystem::path& program) {
    const std::string name = program.stem().string() + "-record.txt";
    // Fixed at the start, so that a later change of folder does not split the record.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    m_path = error ? std::filesystem::path(name) : folder / name;
}

void RecordFile::Append(const std::string& line) const {
    // Binary: the line ends in "\n" on Windows too. Opened and closed per line, so that a reader
    // never waits on a buffer and a killed stand-in loses nothing it recorded.
    std::FILE* file = std::fopen(m_path.string().c_str(), "ab");
    if (file == nullptr) {
        return;
    }
    const std::string text = line + "\n";
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), file));
    static_cast<void>(std::fclose(file));
}

}  // namespace zembrock::standin
