// The program context: the run-time services, the DATA directory, one record buffer per
// keyed file (named after its prefix: MAK, MOD ...), the keyed files bound to them
// (named after the file: ENGMAKE, ENGMODL ...) and every global variable (from
// Globals). Building one opens nothing; G_OPENFILES opens the files.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/globals.h"
#include "data/manifest.h"
#include "data/records.h"
#include "data/table.h"
#include "print/print_job.h"
#include "runtime/runtime.h"

namespace rs {

struct Context : Globals {
    Context(Runtime& runtime, std::string data_directory) : rt(runtime), data_dir(std::move(data_directory)) {
        // A read that fails because a file is damaged or unreadable stops the program,
        // as a file that cannot be opened does.
        for (TableBase* t : tables()) {
            // A key file found damaged by a read is rebuilt there and then; the user is
            // told, since a disk that damages one file may damage others.
            t->file().on_key_repair([this](const std::string& what) { rt.notify(what); });
            t->on_read_failure([this](TableBase& f) {
                // A page line of the manifest that fails its own check blames no file.
                if (f.file().expected_content_damaged())
                    for (;;) rt.stop("Cannot Read " + std::string(MANIFEST_NAME) + " - Error: " + MANIFEST_DAMAGED);
                for (;;) rt.stop("Cannot Read " + f.name() + " - Error: " + f.error_text());
            });
        }
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Runtime& rt;
    std::string data_dir;  // the DATA directory ("DATA" beside the program)
    std::string help_file = "VANTO.HLP";  // the help file VANTO2 names
    Printing printing;     // where reports print (dir:PRINT unless told otherwise)

    // Record buffers, one per keyed file.
    MakRecord MAK;
    ModRecord MOD;
    CidRecord CID;
    UseRecord USE;
    DurRecord DUR;
    ParRecord PAR;
    CamRecord CAM;
    OthRecord OTH;
    WarRecord WAR;
    TirRecord TIR;
    MesRecord MES;
    VehRecord VEH;
    MaiRecord MAI;
    TecRecord TEC;
    TopRecord TOP;

    // The keyed files, each bound to its buffer.
    Table<MakRecord> ENGMAKE{MAK};
    Table<ModRecord> ENGMODL{MOD};
    Table<CidRecord> CIDRANGE{CID};
    Table<UseRecord> USAGE{USE};
    Table<DurRecord> DURATION{DUR};
    Table<ParRecord> PARAMETR{PAR};
    Table<CamRecord> CAMFILE{CAM};
    Table<OthRecord> OTHRPART{OTH};
    Table<WarRecord> WARNINGS{WAR};
    Table<TirRecord> TIREDIAM{TIR};
    Table<MesRecord> MESSAGES{MES};
    Table<VehRecord> VEHWEIGH{VEH};
    Table<MaiRecord> MAILLIST{MAI};
    Table<TecRecord> TECHNOTE{TEC};
    Table<TopRecord> TOPIC{TOP};

    // The fifteen keyed files in opening order; name() gives each one's name.
    std::array<TableBase*, 15> tables() {
        return {&ENGMAKE,  &ENGMODL,  &CIDRANGE, &USAGE,    &DURATION, &PARAMETR, &CAMFILE, &OTHRPART,
                &WARNINGS, &TIREDIAM, &MESSAGES, &VEHWEIGH, &MAILLIST, &TECHNOTE, &TOPIC};
    }

    // A file in the DATA directory: data_dir + "/" + name.
    std::string data_path(std::string_view name) const {
        std::string p = data_dir;
        if (!p.empty() && p.back() != '/') p += '/';
        p += name;
        return p;
    }
};

}  // namespace rs
