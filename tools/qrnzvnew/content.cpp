// content.cpp - the authored content of a world: the rumour file, the module description, the
// content folder, the compiled message file and the defaults of the replaceable tables.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/tables.h"
#include "tools/qrnzvnew/rumours.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

namespace fs = std::filesystem;

namespace {

// Files of the content folder that describe the folder itself and are not installed.
bool NotInstalled(const fs::path &p) {
    // Only the entries directly inside the content folder are tested; a README in a subfolder is
    // copied along with that subfolder.
    std::string name = p.filename().string();
    return name.empty() || name[0] == '.' || name == "README.md" || name == "README";
}

// Existing targets are overwritten, and the first entry that fails ends the copy, leaving the
// entries already copied in place.
bool CopyContent(const std::string &from, const std::string &dir, std::string *err) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        *err = from + ": the content folder does not exist";
        return false;
    }
    for (const fs::directory_entry &e : fs::directory_iterator(from, ec)) {
        if (NotInstalled(e.path())) continue;
        fs::path to = fs::path(dir) / e.path().filename();
        if (e.is_directory())
            fs::copy(e.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        else
            fs::copy_file(e.path(), to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *err = e.path().string() + ": cannot be copied: " + ec.message();
            return false;
        }
    }
    // A folder that cannot be opened yields an empty iteration, so its error reaches this test
    // without the loop having run.
    if (ec) {
        *err = from + ": " + ec.message();
        return false;
    }
    return true;
}

// Replaces the whole file. A failed open also ends in the error below, because the write then does
// nothing and the stream stays failed.
bool WriteFile(const std::string &path, const void *data, size_t size, std::string *err) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the test that follows also catches an error that appears only
    // then, such as a full disk.
    out.close();
    if (!out) *err = path + ": cannot be written";
    return static_cast<bool>(out);
}

// The defaults the sysop restores the four replaceable tables from: images of the built-in ones,
// unless the content folder brings its own.
bool WriteTableDefaults(const WorldOptions &opts, std::string *err) {
    // The tables are global and may have been changed, so they are put back to their built-in
    // state before their bytes are written out.
    ResetBuiltinTables();
    LinkPlanetClasses();
    struct { const char *name; const void *data; size_t size; } defs[] = {
        {"SDEFS.DEF", ShipType, ShipTypeFileSize},
        {"PTYPES.DEF", PlanetClass, PlanetClassFileSize},
        {"CITADEL.DEF", CitadelRequirement, CitadelFileSize},
        {"SDOCK.DEF", &StardockCosts, StardockFileSize},
    };
    for (const auto &d : defs) {
        // CopyContent has already installed the folder's own version under this name, and writing
        // the image would overwrite it.
        if (!opts.contentDir.empty() && fs::exists(fs::path(opts.contentDir) / d.name)) continue;
        if (!WriteFile(InDir(opts.dir, d.name), d.data, d.size, err)) return false;
    }
    return true;
}

}  // namespace

// The rumours are parsed and checked before the first write, so a bad source leaves the directory
// as it was. A later failure leaves the steps already done in place.
bool RefreshContent(const WorldOptions &opts, std::string *err) {
    std::error_code ec;
    if (!fs::is_directory(opts.dir, ec)) {
        *err = opts.dir + ": no such directory";
        return false;
    }
    if (opts.rumourSource.empty()) {
        *err = "no rumour source (--rumours PATH)";
        return false;
    }
    std::vector<RumourRecord> rumours;
    if (!ParseRumourSource(opts.rumourSource, &rumours, err)) return false;
    std::vector<std::string> faults = RumourFaults(rumours);
    // Only the first fault is reported; the rest show up one by one on later runs.
    if (!faults.empty()) {
        *err = opts.rumourSource + ": " + faults.front();
        return false;
    }
    if (!WriteRumourFile(opts.dir, rumours, err)) return false;

    std::string mdf = std::string("Name=") + ModuleName + "\n";
    // Written before the content folder is copied, so a file of the same name in that folder
    // replaces it.
    if (!WriteFile(InDir(opts.dir, ModuleFileName), mdf.data(), mdf.size(), err)) return false;
    if (!opts.contentDir.empty() && !CopyContent(opts.contentDir, opts.dir, err)) return false;
    // Copied after the content folder, so this message file wins over one found there.
    if (!opts.mcvPath.empty()) {
        fs::copy_file(opts.mcvPath, InDir(opts.dir, MessageBookName), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *err = opts.mcvPath + ": cannot be copied: " + ec.message();
            return false;
        }
    }
    return WriteTableDefaults(opts, err);
}
