#include "cli/RunInProcess.h"
#include "cli/RunTool.h"
#include "common/KSsha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace ks {
namespace {

using Tree = std::map<std::string, std::string>; // relative path, bytes

// An output folder with a small site and the files a run keeps there for
// itself, and destinations beside it.
class Publish : public ::testing::Test {
protected:
    Publish() {
        Write("site/index.htm", "<p>start</p>");
        Write("site/a/p1.htm", "one");
        Write("site/a/p2.htm", "two");
        Write("site/s/x/shard.js", "var x;");
        Write("site/.kestrin-written", "kestrin-written 2\n");
        Write("site/.kestrin-new-abc123/index.htm", "staged");
        Write("site/a/.p1.htm.4242-1.tmp", "half");
    }

    void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(dir.file(path)).parent_path());
        WriteFileBytes(dir.file(path), bytes);
    }

    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"publish", "--language=GB"});
        return RunInProcess(args, dir.path().string());
    }

    // Every file below folder (relative to the test's folder) with its bytes.
    Tree Files(const std::string& folder) {
        Tree tree;
        if (!fs::exists(dir.file(folder))) return tree;
        for (const auto& entry : fs::recursive_directory_iterator(dir.file(folder)))
            if (entry.is_regular_file())
                tree[fs::relative(entry.path(), dir.file(folder)).string()] =
                    ReadFileBytes(entry.path().string());
        return tree;
    }

    static std::string Manifest(const std::string& destination) {
        return "site/.kestrin-publish-" + Sha256Hex(destination).substr(0, 16);
    }

    const Tree site = {{"index.htm", "<p>start</p>"},
                       {"a/p1.htm", "one"},
                       {"a/p2.htm", "two"},
                       {"s/x/shard.js", "var x;"}};
    test::TempDir dir;
};

TEST_F(Publish, SendsOnlyWhatChangedAndRemovesOnlyItsOwnFiles) {
    const Outcome first = Run({"site", "dest"});
    ASSERT_EQ(0, first.exitCode) << first.err;
    EXPECT_EQ("sent: 4 files (24 bytes); removed: 0; unchanged: 0\n", first.out);
    EXPECT_EQ(site, Files("dest"));
    struct stat info {};
    ASSERT_EQ(0, ::stat(dir.file("dest/a/p1.htm").c_str(), &info));
    EXPECT_EQ(0644u, info.st_mode & 07777);
    ASSERT_EQ(0, ::stat(dir.file("dest/s/x").c_str(), &info));
    EXPECT_EQ(0755u, info.st_mode & 07777);

    // One page changes, one goes; a file the user put there stays.
    Write("site/a/p1.htm", "one, changed");
    fs::remove(dir.file("site/s/x/shard.js"));
    Write("dest/mine.txt", "the user's");
    const Outcome second = Run({"site", "dest"});
    ASSERT_EQ(0, second.exitCode) << second.err;
    EXPECT_EQ("sent: 1 file (12 bytes); removed: 1; unchanged: 2\n", second.out);
    EXPECT_EQ((Tree{{"index.htm", "<p>start</p>"},
                    {"a/p1.htm", "one, changed"},
                    {"a/p2.htm", "two"},
                    {"mine.txt", "the user's"}}),
              Files("dest"));
    EXPECT_FALSE(fs::exists(dir.file("dest/s"))) << "the emptied folders it made go";

    // Unchanged: nothing goes. Another destination keeps its own record.
    EXPECT_EQ("sent: 0 files (0 bytes); removed: 0; unchanged: 3\n", Run({"site", "dest"}).out);
    const std::string url = "file://" + dir.file("other");
    EXPECT_EQ("sent: 3 files (27 bytes); removed: 0; unchanged: 0\n", Run({"site", url}).out);
    EXPECT_TRUE(fs::exists(dir.file(Manifest("dest"))));
    EXPECT_TRUE(fs::exists(dir.file(Manifest(url))));
    EXPECT_EQ("sent: 0 files (0 bytes); removed: 0; unchanged: 3\n", Run({"site", "dest"}).out);
}

// Progress is a line redrawn in place on a terminal, and nothing otherwise;
// the usage names what is missing.
TEST_F(Publish, ProgressOnATerminalOnly) {
    for (const bool terminal : {true, false}) {
        test::RunOptions options;
        options.folder = dir.path().string();
        options.errIsTerminal = terminal;
        const std::string destination = terminal ? "seen" : "quiet";
        const Outcome outcome =
            RunInProcess({"publish", "--language=GB", "site", destination}, options);
        EXPECT_EQ(0, outcome.exitCode);
        // The first file and the last are drawn; those between at most ten
        // times a second.
        const std::string last = "\r\x1b[Kpublishing: 4 of 4 files, 24 bytes\r\x1b[K";
        if (terminal) {
            EXPECT_TRUE(outcome.err.starts_with("\r\x1b[Kpublishing: 1 of 4 files, 3 bytes"));
            EXPECT_TRUE(outcome.err.ends_with(last)) << outcome.err;
        } else {
            EXPECT_EQ("", outcome.err);
        }
    }
    const Outcome usage = Run({"site"});
    EXPECT_EQ(2, usage.exitCode);
    EXPECT_TRUE(usage.err.starts_with(
        "kestrin-index publish: give the output folder and the destination\nusage: "))
        << usage.err;
}

// A folder of the site becomes a page, and a page a folder.
TEST_F(Publish, OldFilesInTheWayOfNewOnesGoFirst) {
    ASSERT_EQ(0, Run({"site", "dest"}).exitCode);
    fs::remove_all(dir.file("site/s/x"));
    Write("site/s/x", "now a page");
    fs::remove(dir.file("site/a/p1.htm"));
    Write("site/a/p1.htm/inner.htm", "inner");
    const Outcome outcome = Run({"site", "dest"});
    ASSERT_EQ(0, outcome.exitCode) << outcome.err;
    EXPECT_EQ("sent: 2 files (15 bytes); removed: 2; unchanged: 2\n", outcome.out);
    EXPECT_EQ((Tree{{"index.htm", "<p>start</p>"},
                    {"a/p1.htm/inner.htm", "inner"},
                    {"a/p2.htm", "two"},
                    {"s/x", "now a page"}}),
              Files("dest"));
}

TEST_F(Publish, ResumesWhatAnInterruptedPublishLeft) {
    ASSERT_EQ(0, Run({"site", "dest"}).exitCode);
    // A page gone at the destination goes again.
    fs::remove(dir.file("dest/a/p2.htm"));
    EXPECT_EQ("sent: 1 file (3 bytes); removed: 0; unchanged: 3\n", Run({"site", "dest"}).out);

    // A publish killed after its first file: no manifest yet, a journal of
    // one file and a line cut off.
    const std::string journal = Manifest("fresh") + ".journal";
    Write("fresh/a/p1.htm", "one");
    Write(journal, "+\t3\t" + Sha256Hex("one") + "\ta/p1.htm\n+\t3\t" + Sha256Hex("two"));
    const Outcome resumed = Run({"site", "fresh"});
    ASSERT_EQ(0, resumed.exitCode) << resumed.err;
    EXPECT_EQ("sent: 3 files (21 bytes); removed: 0; unchanged: 1\n", resumed.out);
    EXPECT_EQ(site, Files("fresh"));
    EXPECT_FALSE(fs::exists(dir.file(journal)));
    EXPECT_EQ("sent: 0 files (0 bytes); removed: 0; unchanged: 4\n", Run({"site", "fresh"}).out);
}

// Every spelling of a folder on this computer reaches that folder.
TEST_F(Publish, FileAddressesNameAFolderOnThisComputer) {
    const struct {
        std::string destination;
        std::string folder;
    } cases[] = {
        {"file://" + dir.file("my%20site"), "my site"},
        {"file://localhost" + dir.file("local"), "local"},
        {"plain/", "plain"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run({"site", c.destination});
        EXPECT_EQ(0, outcome.exitCode) << c.destination << outcome.err;
        EXPECT_EQ(site, Files(c.folder)) << c.destination;
    }
}

TEST_F(Publish, DryRunListsAndChangesNothing) {
    ASSERT_EQ(0, Run({"site", "dest"}).exitCode);
    Write("site/a/p2.htm", "two, changed");
    fs::remove(dir.file("site/index.htm"));
    const Tree output = Files("site");
    const Outcome dry = Run({"--dry-run", "site", "dest"});
    ASSERT_EQ(0, dry.exitCode) << dry.err;
    EXPECT_EQ("send a/p2.htm\nremove index.htm\n"
              "would send: 1 file (12 bytes); would remove: 1; unchanged: 2\n",
              dry.out);
    EXPECT_EQ(site, Files("dest"));
    EXPECT_EQ(output, Files("site"));
    EXPECT_FALSE(fs::exists(dir.file("new")));
    EXPECT_EQ(0, Run({"-n", "site", "new"}).exitCode);
    EXPECT_FALSE(fs::exists(dir.file("new")));
}

TEST_F(Publish, RefusesWithTheFileAndTheReason) {
    Write("file.txt", "a file");
    struct Case {
        std::string destination;
        std::string error;
    };
    const Case cases[] = {
        {"sftp://me:secret@host/www",
         "sftp://me:secret@host/www: a password does not belong in the address: it would be "
         "stored unencrypted; use an SSH key or ~/.netrc"},
        {"ftps://host:99999/www", "ftps://host:99999/www: no valid port number in the address"},
        {"ftp://[::1/www", "ftp://[::1/www: no valid host in the address"},
        {"sftp://ho st/www", "sftp://ho st/www: no valid host in the address"},
        {"ftp://host/www?x=1", "ftp://host/www?x=1: the path of the address is not valid"},
        {"file://host/www", "file://host/www: a file:// address must name a folder on this "
                            "computer (file:///path/to/folder)"},
        {"site/copy", "site/copy: the destination and the output folder site must not lie inside "
                      "each other"},
        {".", ".: the destination and the output folder site must not lie inside each other"},
        {"file.txt", "file.txt: is not a folder"},
        {"file.txt/www", "file.txt/www: cannot be read: Not a directory"},
        {"damaged",
         Manifest("damaged") + ": damaged at line 3; remove it to send everything again"},
    };
    Write(Manifest("damaged"), "kestrin-publish 1\ndestination\tdamaged\n3\tabc\ta.htm\n");
    for (const Case& c : cases) {
        const Outcome outcome = Run({"site", c.destination});
        EXPECT_EQ(1, outcome.exitCode) << c.destination;
        EXPECT_EQ("kestrin-index: " + c.error + "\n", outcome.err) << c.destination;
    }
    EXPECT_EQ(Tree{}, Files("site/copy"));
    EXPECT_FALSE(fs::exists(dir.file(Manifest("file.txt"))));
}

// Without the right to override file modes: a destination that cannot be
// written and an output file that cannot be read are named.
TEST_F(Publish, RefusesWhatItMayNotReadOrWrite) {
    fs::create_directories(dir.file("locked"));
    struct Case {
        std::string file;   // made unreadable and unwritable
        std::string reason; // what the tool says
    };
    const Case cases[] = {
        {"locked", "locked: cannot be written: Permission denied"},
        {"site/a/p2.htm", "site/a/p2.htm: cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, ::chmod(dir.file(c.file).c_str(), c.file == "locked" ? 0555 : 0));
        test::RunOptions options;
        options.folder = dir.path().string();
        options.withoutFileOverride = true;
        const Outcome outcome =
            test::RunTool({"publish", "--language=GB", "site", "locked"}, options);
        if (outcome.exitCode == test::kCannotDropFileOverride) GTEST_SKIP() << outcome.err;
        EXPECT_EQ(1, outcome.exitCode) << c.file;
        EXPECT_EQ("kestrin-index: " + c.reason + "\n", outcome.err) << c.file;
        ASSERT_EQ(0, ::chmod(dir.file(c.file).c_str(), c.file == "locked" ? 0755 : 0644));
    }
    EXPECT_EQ(Tree{}, Files("locked"));
}

// A publish killed at any moment: the next one sends what is still missing
// or unrecorded, clears the half-written copies and leaves the site whole.
TEST_F(Publish, AKilledPublishIsResumed) {
    struct Moment {
        const char* call;
        const char* path;
        const char* at;
        const char* resumed; // the summary of the next publish
    } moments[] = {
        {"rename", "dest/", "3", "sent: 2 files (18 bytes); removed: 0; unchanged: 2\n"},
        {"write", "/dest/a/.p2.htm", "1", "sent: 3 files (21 bytes); removed: 0; unchanged: 1\n"},
        {"write", ".journal", "2", "sent: 3 files (21 bytes); removed: 0; unchanged: 1\n"},
        {"rename", "site/.kestrin-publish-", "1",
         "sent: 0 files (0 bytes); removed: 0; unchanged: 4\n"},
    };
    for (const Moment& moment : moments) {
        fs::remove_all(dir.file("dest"));
        for (const auto& entry : fs::directory_iterator(dir.file("site")))
            if (entry.path().filename().string().starts_with(".kestrin-publish-"))
                fs::remove(entry.path());
        test::RunOptions options;
        options.folder = dir.path().string();
        options.environment = {std::string("KS_KILL_CALL=") + moment.call,
                               std::string("KS_KILL_PATH=") + moment.path,
                               std::string("KS_KILL_AT=") + moment.at,
                               std::string("LD_PRELOAD=") + KS_KILL_AT_CALL_PATH};
        const Outcome killed = test::RunTool({"publish", "--language=GB", "site", "dest"}, options);
        EXPECT_EQ(-1, killed.exitCode) << moment.path << killed.err;
        EXPECT_EQ(moment.resumed, Run({"site", "dest"}).out) << moment.path;
        EXPECT_EQ(site, Files("dest")) << moment.path;
        // The site's folder holds what it held and the manifest, no copy of it.
        EXPECT_EQ(site.size() + 4, Files("site").size()) << moment.path;
    }
}

} // namespace
} // namespace ks
