/*
 * Owns one uniquely named folder made by mkdtemp for the object's lifetime, with helpers that
 * write and read whole files in it by name, byte for byte; copying is deleted so that only one
 * object removes the folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// test ends.
#include <filesystem>
#include <fstream>
#include <string>

namespace qvoj::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvoj-test-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so tmpl must be writable, and its filled-in text
        // becomes the path.
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = tmpl;
    }
    ~TempDir() {
        // The error-code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        writeFile(file(name), bytes);
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readFile(file(name)); }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string here rather than raising an error.
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::string path_;
};

} // namespace qvoj::test
