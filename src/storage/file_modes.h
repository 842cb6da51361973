// The modes of the files and directories the program and its tool make for customers'
// data: the mailing list (data, key and marker files), the selection history, print
// jobs (text and PDF) and the directories they are spooled in.
//
// They are made readable by their owner only (files 0600, directories 0700); with
// REVSCOUT_SHARE_GROUP=1 in the environment the owner's group may read them too (0640,
// 0750). The umask applies as to any file made, so a file is never more open than it
// allows. A file that is already there keeps its mode; a file replaced by a new one
// (a key file written afresh and renamed over the old) takes the old one's mode.
#pragma once

namespace rs {

struct FileModes {
    unsigned file = 0600;
    unsigned dir = 0700;
};

// The modes for customers' data, by REVSCOUT_SHARE_GROUP.
FileModes personal_modes();

// The mode of the other files the program makes (the catalogue's key files, the
// counter): readable by all, as the umask allows.
inline constexpr unsigned PUBLIC_FILE_MODE = 0644;

}  // namespace rs
