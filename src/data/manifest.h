// The manifest of a DATA directory, DATA/REVSCOUT.SUM: the size and the SHA-256 of each
// 64 KiB page of every file the program only reads (the data and key files of the
// catalogue, and CONFIG.DAT), written by `revscout-catalog build` as the last file of a
// new DATA. The program compares each catalogue file with it before using a byte of it;
// `revscout-catalog check DATA` compares them all. The files the program writes
// (MAILLIST, RECNUM.DAT, HISTORY.DAT) are not in it. Byte format: docs/file-formats.md.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/page_check.h"

namespace rs {

constexpr const char* MANIFEST_NAME = "REVSCOUT.SUM";
constexpr std::uint32_t MANIFEST_PAGE = 65536;
// What the program and the tool say when a page line of the manifest fails its check.
constexpr const char* MANIFEST_DAMAGED = "REVSCOUT.SUM is damaged: rebuild DATA from the catalogue sources";

struct Manifest {
    std::map<std::string, std::shared_ptr<const FileDigest>> files;  // by file name

    // The digest of a file ("CAMFILE.K1"); null when the manifest does not list it.
    std::shared_ptr<const FileDigest> find(const std::string& file) const;
};

// The files a manifest lists, in order: for each catalogue keyed file but MAILLIST its
// data file and its key files (ENGMAKE.DAT, ENGMAKE.K1, ENGMAKE.K2 ...), then CONFIG.DAT.
std::vector<std::string> manifest_files();

// Writes DIR/REVSCOUT.SUM for the files in DIR (written to REVSCOUT.SUM.TMP, flushed and
// renamed). False with *error when a file is missing or cannot be read or written.
bool write_manifest(const std::string& dir, std::string* error);

enum class ManifestState { Loaded, Missing, Damaged };
// Reads DIR/REVSCOUT.SUM. Damaged (with *why) when it is not a regular file, cannot be
// read or fails its own checksum or layout.
ManifestState read_manifest(const std::string& dir, Manifest* out, std::string* why);

// Compares every file the manifest of DIR lists with it: one fault per file that
// differs ({"CAMFILE.DAT", "page 3 differs from the catalogue as built"}), or one for
// the manifest itself (a page line that fails its check is the manifest's fault, never
// its file's); none when all match.
struct ManifestFault {
    std::string file;
    std::string message;
};
std::vector<ManifestFault> verify_manifest(const std::string& dir);

}  // namespace rs
