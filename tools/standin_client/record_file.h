#pragma once

#include <filesystem>
#include <string>

namespace zembrock::standin {

// The file in which a stand-in records what happened to it, one line per event, for the demo's
// user and for the tests that read it while the stand-in runs. Every line is on disk, whole and
// ending in "\n", before Append returns.
class RecordFile {
public:
    // `<stem>-record.txt` in the working folder, the stem being the program's file name without
    // its extension (Zembrock.exe records into Zembrock-record.txt).
    explicit RecordFile(const std::filesystem::path& program);

    // Appends the line; a file that cannot be written is no reason to stop the stand-in.
    void Append(const std::string& line) const;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace zembrock::standin
