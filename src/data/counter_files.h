// The files of DATA that belong to the counter rather than to the catalogue: a build
// keeps them, and the chain's sync reads them.
#pragma once

namespace rs {

// DATA/COUNTER.NAM: which counter of a chain a DATA directory is (one line of UTF-8
// text ended by a line feed).
constexpr const char* COUNTER_NAME_FILE = "COUNTER.NAM";
// DATA/COUNTER.ID: the counter's identity beside its name, 32 lower-case hexadecimal
// digits (128 random bits) and a line feed; the chain's database knows the counter by
// both, so that a copy of another counter's DATA under the same name is told apart.
constexpr const char* COUNTER_ID_FILE = "COUNTER.ID";
// DATA/COUNTER.ACK: what the chain's database acknowledged at the last sync (the last
// selection sent, the check values of the customers sent), so that the next sync sends
// only what is new. Written by `sync` only; a lost or stale one costs a full comparison.
constexpr const char* SYNC_MEMORY_FILE = "COUNTER.ACK";
// DATA/REVSCOUT.BLD: the build log, one line per catalogue build the DATA has held, each
// with the first selection number made under it (build_log.h).
constexpr const char* BUILD_LOG_FILE = "REVSCOUT.BLD";

}  // namespace rs
