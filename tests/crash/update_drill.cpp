// The updater's steps, killed at random moments in the download, the unpack
// and the install, with the site offering two archives in turn. After every
// kill the installed data file is whole (the one before, or the new one
// entire), and "qorb.zip" is either missing or a whole archive the site
// served, so a cut download, continued or not, is never unpacked.
#include "crash/drill.h"
#include "support/servers.h"
#include "support/test_support.h"
#include "update/core/download.h"
#include "update_signing.h"
#include "zip_maker.h"

#include <array>
#include <iostream>
#include <thread>

namespace quorvane::drill {
namespace {

// Incompressible, so the archive is big enough for kills to land in the
// download.
std::string DataFile(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

}  // namespace

void UpdateDrill(const DrillOptions& options) {
    test::TempDir temp;
    std::mt19937 random(options.seed);
    const fs::path site = temp / "site";
    const fs::path work = temp / "work";
    const fs::path system = temp / "system";
    for (const fs::path& dir : {site, work, system}) {
        fs::create_directories(dir);
    }
    struct Version {
        std::string data;
        std::string archive;
        std::string signature;
    };
    std::array<Version, 2> versions;
    for (std::size_t index = 0; index < versions.size(); ++index) {
        versions[index].data = DataFile(random, 1 << 20);
        const fs::path made = temp / ("v" + std::to_string(index) + ".zip");
        test::MakeZip(made, {{"qorb.upd", versions[index].data, true},
                             {"readme.txt", "version " + std::to_string(index) + "\r\n"}});
        versions[index].archive = ReadFile(made);
        test::SignFile(made, "2026-12-14 drill");
        versions[index].signature = ReadFile(made.string() + ".minisig");
    }
    test::WriteBytes(site / "newupd.dat", "2026-12-14 drill\r\n");
    test::WriteBytes(system / "morvatel.dll", "the data file before any update\r\n");
    std::set<std::string> installed{ReadFile(system / "morvatel.dll")};

    test::HttpTestServer server(site);
    const std::map<std::string, std::string> env{
        {"QUORVANE_SYSTEM_DIR", system.string()},
        {"no_proxy", "*"},
        {"http_proxy", ""},
    };
    const fs::path log = temp / "output.txt";
    // Kills spread over one whole update on this machine, and a little more.
    const auto start = std::chrono::steady_clock::now();
    test::WriteBytes(site / "qorb.zip", versions[1].archive);
    test::WriteBytes(site / "qorb.zip.minisig", versions[1].signature);
    Require(Child({QUORVANE_UPDATE_WORKER, server.url(""), work.string()}, env, log).waitForEnd() ==
                Child::Ending::Succeeded,
            "the update fails; its output:\n" + OutputTail(log));
    const int wholeRunMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
    installed = {versions[1].data};
    // A download cut short keeps its part and record for the next run to
    // continue or throw away; an install clears every copy an earlier one
    // left, however young.
    StrayWatch workStrays(
        work, {"qorb.zip", "qorb.upd", "readme.txt", "qorb.zip.part", "qorb.zip.part.txt"},
        {SavedFileKind("qorb.upd"), SavedFileKind("readme.txt"),
         SavedFileKind("qorb.zip.part.txt")});
    StrayWatch systemStrays(system, {"morvatel.dll"},
                            {SavedFileKind("morvatel.dll", ".tmp", std::chrono::seconds(0))});
    int kills = 0;
    int finished = 0;
    for (int round = 0; kills < options.kills; ++round) {
        // Each archive is offered twice running, so a part a kill left is
        // continued as often as it is thrown away.
        const Version& offered = versions[static_cast<std::size_t>(round / 2 % 2)];
        test::WriteBytes(site / "qorb.zip.new", offered.archive);
        fs::rename(site / "qorb.zip.new", site / "qorb.zip");
        test::WriteBytes(site / "qorb.zip.minisig", offered.signature);

        Child worker({QUORVANE_UPDATE_WORKER, server.url(""), work.string()}, env, log);
        std::this_thread::sleep_for(RandomDelay(random, 0, wholeRunMs * 6 / 5));
        const Child::Ending ending = worker.killAndReap();
        // A run after a kill must succeed: nothing a kill leaves may stand
        // in the way of the next update.
        Require(ending != Child::Ending::Failed,
                "the update failed; its output:\n" + OutputTail(log));
        if (ending == Child::Ending::Succeeded) {
            ++finished;
            installed = {offered.data};
        } else {
            ++kills;
            installed.insert(offered.data);
        }

        const std::string now = ReadFile(system / "morvatel.dll");
        Require(installed.contains(now),
                "morvatel.dll is cut or mixed: " + std::to_string(now.size()) + " bytes (round " +
                    std::to_string(round) + ")");
        installed = {now};
        if (fs::exists(work / "qorb.zip")) {
            const std::string archive = ReadFile(work / "qorb.zip");
            Require(archive == versions[0].archive || archive == versions[1].archive,
                    "qorb.zip is a cut download: " + std::to_string(archive.size()) +
                        " bytes (round " + std::to_string(round) + ")");
        }
        workStrays.look();
        systemStrays.look();
    }
    Require(finished > 0, "no update ran to its end");
    std::cout << "updates killed: " << kills << ", finished: " << finished
              << ", temporaries left at once: at most " << workStrays.mostStrays() << " + "
              << systemStrays.mostStrays() << ", at the end " << workStrays.strays() << " + "
              << systemStrays.strays() << std::endl;
}

}  // namespace quorvane::drill
