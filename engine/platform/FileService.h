#pragma once
// Resolves resource names under the resource root and answers whether files exist.
#include <string>
#include <vector>

namespace eng {

class FileService {
public:
    static FileService& shared();

    // A relative folder is taken from the current folder at the time of the call.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_root; }

    // Full path of a resource name: names that are already absolute are kept,
    // others are joined to the root. The result opens with ordinary file I/O.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;
    bool readFile(const std::string& nameOrPath, std::string& out) const;

    // Tests make single names missing or present without touching the disk.
    // A hidden name does not exist and cannot be read; a name made present
    // exists even with no file behind it (and then reads as empty). Either works
    // by resource name or by full path.
    void setHiddenForTest(const std::string& name, bool hidden);
    void setPresentForTest(const std::string& name, bool present);
    void clearTestOverrides();

    // Changes whenever the root or a test override changes, so that callers may
    // keep what they learnt about files until then.
    unsigned getRevision() const { return m_revision; }

private:
    bool isHidden(const std::string& full) const;
    bool isMadePresent(const std::string& full) const;

    std::string m_root;
    std::vector<std::string> m_hidden;
    std::vector<std::string> m_present;
    unsigned m_revision = 0;
};

// The folder of the running executable ("" when it cannot be told): from
// /proc, else from the command it was started with (commandDirectory).
std::string executableDirectory(const std::string& argv0);
// The folder of the program a command names: a path is taken as it is (from the
// current folder), a bare name is looked up on `pathVariable` (PATH's value);
// symbolic links are followed to the program. "" when not found.
std::string commandDirectory(const std::string& argv0, const char* pathVariable);

// True when `dir` names the folder of the running executable (a build tree's
// own output folder, say), however the two paths are spelled.
bool isExecutableDirectory(const std::string& argv0, const std::string& dir);

// The data folder of a program that was not told where it is: Resources/ beside
// the executable (a build tree), else `installedRelative` taken from the
// executable's folder (an installed tree such as "../share/NAME", wherever its
// prefix was moved), else the fallback.
std::string findDefaultResourceRoot(const std::string& argv0, const std::string& fallback,
                                    const std::string& installedRelative = "");

}  // namespace eng
