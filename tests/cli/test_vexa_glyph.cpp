// vexa-glyph as a build system runs it: whole processes, exit codes, files and messages.
#include "support/glyphs.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vexa {
namespace {

using namespace test;

struct Result {
    int status = -1;
    std::string out, err;
};

Result vexaGlyph(const std::vector<std::string> &args)
{
    TempDir capture;
    const std::string outPath = capture / "out", errPath = capture / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    std::vector<char *> argv {const_cast<char *>(VEXA_GLYPH)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    Result run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

void expectSamePixels(const std::string &actual, const std::string &expected)
{
    const QImage a(QString::fromStdString(actual)), e(QString::fromStdString(expected));
    ASSERT_FALSE(a.isNull()) << actual;
    ASSERT_EQ(a.size(), e.size());
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y) & 0xFFFFFF, e.pixel(x, y) & 0xFFFFFF)
                << "at " << x << ", " << y;
}

TEST(VexaGlyph, ExportWritesTheReferenceExports)
{
    TempDir dir;
    for (const char *name : {"A1.L16", "palette.L32", "abc.L32", "abc.L16", "red.L32"})
        writeFile(dir / name, readFile(dataPath(name)));
    const Result run = vexaGlyph({"export", dir / "A1.L16", dir / "palette.L32", dir / "abc.L32",
        dir / "abc.L16", dir / "red.L32"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char *name : {"A1.C16", "palette.C32", "abc.C32", "abc.C16", "red.C32"})
        EXPECT_EQ(readFile(dir / name), readFile(dataPath(name))) << name;

    TempDir out;
    EXPECT_EQ(vexaGlyph({"export", "-o", out.path(), dataPath("A1.L16")}).status, 0);
    EXPECT_EQ(out.entries(), std::vector<std::string> {"A1.C16"});
    EXPECT_EQ(readFile(out / "A1.C16"), readFile(dataPath("A1.C16")));
}

TEST(VexaGlyph, ExportTakesTheSizeFromTheOptionForOtherNames)
{
    TempDir dir;
    writeFile(dir / "A1.bin", readFile(dataPath("A1.L16")));
    const Result unknown = vexaGlyph({"export", dir / "A1.bin"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("--size"), std::string::npos) << unknown.err;
    EXPECT_EQ(vexaGlyph({"export", "--size", "16", dir / "A1.bin"}).status, 0);
    EXPECT_EQ(readFile(dir / "A1.bin.C16"), readFile(dataPath("A1.C16")));
}

TEST(VexaGlyph, ABadFileFailsAndTheRunGoesOn)
{
    TempDir dir;
    writeFile(dir / "short.L16", "abc");
    writeFile(dir / "good.L16", readFile(dataPath("A1.L16")));
    const Result run
        = vexaGlyph({"export", dir / "short.L16", dir / "missing.L16", dir / "good.L16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("\"" + dir / "short.L16" + "\" holds 3 bytes; a 16×16 dot file holds 768."),
        std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("Cannot open \"" + dir / "missing.L16" + "\": No such file or directory"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(exists(dir / "good.C16"));
    EXPECT_FALSE(exists(dir / "short.C16"));
}

TEST(VexaGlyph, CheckFindsMissingAndStaleExports)
{
    TempDir dir;
    for (const char *name : {"fresh", "stale", "missing"})
        writeFile(dir / (std::string(name) + ".L16"), readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", dir / "fresh.L16", dir / "stale.L16"}).status, 0);
    EXPECT_EQ(vexaGlyph({"check", dir / "fresh.L16"}).status, 0);

    writeFile(dir / "stale.L16", readFile(dataPath("abc.L16"))); // the glyph changed since
    const Result run
        = vexaGlyph({"check", dir / "fresh.L16", dir / "stale.L16", dir / "missing.L16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("fresh"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(
                  dir / "stale.L16" + ": its export \"" + dir / "stale.C16" + "\" is out of date"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(
                  dir / "missing.L16" + ": its export \"" + dir / "missing.C16" + "\" is missing"),
        std::string::npos)
        << run.err;
}

TEST(VexaGlyph, CheckWarnsOnArrayNamesThatDoNotCompile)
{
    const std::pair<const char *, const char *> cases[] = {
        {"9lives", "starts with a digit"},
        {"my glyph", "holds a character other than letters, digits and _"},
        {"a-b", "holds a character other than letters, digits and _"},
        {"int", "is a C keyword"},
        {"", "the array name is empty"},
    };
    for (auto [name, reason] : cases) {
        TempDir dir;
        const std::string dot = dir / (std::string(name) + ".L16");
        writeFile(dot, readFile(dataPath("A1.L16")));
        ASSERT_EQ(vexaGlyph({"export", dot}).status, 0);
        const Result warned = vexaGlyph({"check", dot});
        EXPECT_EQ(warned.status, 0) << name;
        EXPECT_NE(warned.err.find("warning: "), std::string::npos) << name;
        EXPECT_NE(warned.err.find(reason), std::string::npos) << warned.err;
        const Result strict = vexaGlyph({"check", "--strict", dot});
        EXPECT_EQ(strict.status, 1) << name;
        EXPECT_EQ(strict.err.find("warning: "), std::string::npos) << name;
    }
    TempDir dir;
    writeFile(dir / "_ok_9.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", dir / "_ok_9.L16"}).status, 0);
    const Result fine = vexaGlyph({"check", "--strict", dir / "_ok_9.L16"});
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.err, "");
}

TEST(VexaGlyph, PngMatchesTheReferencePictures)
{
    TempDir dir;
    writeFile(dir / "A1.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"png", dir / "A1.L16"}).status, 0);
    expectSamePixels(dir / "A1.png", dataPath("A1.png"));
    TempDir out;
    ASSERT_EQ(vexaGlyph({"png", "--scale", "4", "-o", out.path(), dir / "A1.L16"}).status, 0);
    expectSamePixels(out / "A1.png", dataPath("A1-scale4.png"));
}

TEST(VexaGlyph, ImportGivesTheReferenceDotFileAndRoundTripsThroughPng)
{
    TempDir dir;
    for (const char *picture : {"A1-pixels.png", "A1-pixels.bmp"}) {
        ASSERT_EQ(vexaGlyph({"import", dataPath(picture), "-o", dir / "A1.L16"}).status, 0)
            << picture;
        EXPECT_EQ(readFile(dir / "A1.L16"), readFile(dataPath("A1.L16"))) << picture;
    }
    ASSERT_EQ(vexaGlyph({"png", "--scale", "1", dir / "A1.L16"}).status, 0);
    expectSamePixels(dir / "A1.png", dataPath("A1.png"));

    const Result wrong = vexaGlyph({"import", dataPath("wrong-size.png"), "-o", dir / "w.L32"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("is 20×16 pixels"), std::string::npos) << wrong.err;
    const Result size = vexaGlyph({"import", dataPath("A1-pixels.png"), "-o", dir / "a.L32"});
    EXPECT_EQ(size.status, 1);
    EXPECT_NE(size.err.find("needs 32×32"), std::string::npos) << size.err;
    const Result notPicture = vexaGlyph({"import", dataPath("A1.C16"), "-o", dir / "a.L16"});
    EXPECT_EQ(notPicture.status, 1);
    EXPECT_NE(notPicture.err.find("is not a picture"), std::string::npos) << notPicture.err;
    EXPECT_FALSE(exists(dir / "w.L32") || exists(dir / "a.L32") || exists(dir / "a.L16"));
}

TEST(VexaGlyph, ManyFilesWithJobsAndNoProgressLineOffATerminal)
{
    TempDir dir;
    std::vector<std::string> args {"export", "--jobs", "4"};
    for (int i = 0; i < 400; ++i) {
        const std::string name = dir / ("g" + std::to_string(i) + ".L32");
        writeFile(name, readFile(dataPath(i % 2 ? "palette.L32" : "red.L32")));
        args.push_back(name);
    }
    const Result run = vexaGlyph(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (int i = 0; i < 400; ++i) {
        std::string expected = readFile(dataPath(i % 2 ? "palette.C32" : "red.C32"));
        const std::string name = "g" + std::to_string(i);
        expected.replace(14, i % 2 ? 7 : 3, name);
        ASSERT_EQ(readFile(dir / (name + ".C32")), expected) << name;
    }
}

TEST(VexaGlyph, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "a.L32"},
        {"export"},
        {"export", "--size", "7", "a.bin"},
        {"export", "--jobs", "0", "a.L32"},
        {"export", "--strict", "a.L32"},
        {"export", "-o"},
        {"png", "--scale", "x", "a.L32"},
        {"check", "-o", "d", "a.L32"},
        {"import", "a.png"},
        {"import", "a.png", "b.png", "-o", "a.L32"},
    };
    for (const auto &args : cases) {
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(none)" : args[0]) << " " << run.err;
        EXPECT_NE(run.err.find("vexa-glyph: "), std::string::npos);
    }
    for (const char *command : {"export", "check", "png", "import"}) {
        const Result run = vexaGlyph({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(std::string("usage: vexa-glyph ") + command, 0), 0u) << run.out;
    }
    EXPECT_EQ(vexaGlyph({"--help"}).status, 0);
}

} // namespace
} // namespace vexa
