// How fast the editor draws, saves, loads and starts, each beside a baseline that does the least
// possible version of the same work in the same run. Prints one table and writes it as JSON.
#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/replace_file.h"
#include "grid/grid_view.h"
#include "window/editor_app.h"
#include "window/image_canvas.h"
#include "window/tform1.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace vexa;

std::string g_workDir;

struct NullBeeper : Beeper {
    void Beep() override { }
};

DotGrid sampleGlyph()
{
    DotGrid grid(32);
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r)
            grid.Dots[c][r] = (c + r) % 3 ? clBlack : clRed;
    return grid;
}

// --- full repaint -------------------------------------------------------------------------------

void RedrawGridOnSurface(benchmark::State &state)
{
    QImage surface(571, 455, QImage::Format_RGB32);
    surface.fill(qRgb(192, 192, 192));
    ImageCanvas canvas(surface);
    DotGrid grid = sampleGlyph();
    NullBeeper beeper;
    GridView view(grid, canvas, beeper);
    for (auto _ : state) {
        view.RedrawGrid();
        benchmark::DoNotOptimize(surface.constBits());
        canvas.takeDirty();
    }
}

void FillRect1024(benchmark::State &state)
{
    QImage image(571, 455, QImage::Format_RGB32);
    image.fill(qRgb(192, 192, 192));
    const DotGrid grid = sampleGlyph();
    QPainter painter(&image);
    for (auto _ : state) {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                const CellRectangle cell = CellRect(r, c);
                painter.fillRect(
                    cell.X1, cell.Y2, CellSize, CellSize, QColor(toRgb(grid.Dots[c][r])));
            }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// --- one press ----------------------------------------------------------------------------------

void PressOnTheWindow(benchmark::State &state)
{
    NullBeeper beeper;
    FormServices services;
    services.beeper = &beeper;
    TForm1 form(kVexa32, vexa32Layout(), services);
    form.show();
    form.grid().DrawColor = clRed;
    form.Timer1Timer(); // the first tick's grid
    QCoreApplication::processEvents();
    for (auto _ : state)
        form.FormMouseDown(&form, Qt::LeftButton, {}, 55, 45);
    QCoreApplication::processEvents();
}

void FillRectOnce(benchmark::State &state)
{
    QImage image(571, 455, QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor red(255, 0, 0);
    for (auto _ : state) {
        painter.fillRect(50, 40, 10, 10, red);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// --- Page Down -----------------------------------------------------------------------------------

/// A folder as a real one holds it: each glyph's dot file beside its C array, entries in all.
/// The dot files are hard links to two glyphs (a file system caps an inode's links), the arrays
/// empty, so that even 100,000 entries cost little disk.
std::string pagesFolder(int entries)
{
    const std::string folder = g_workDir + "/pages" + std::to_string(entries);
    if (std::filesystem::exists(folder))
        return folder;
    std::filesystem::create_directories(folder);
    std::string bytes;
    WriteDotFile(bytes, sampleGlyph());
    const std::string glyphs[] = {folder + "/.first", folder + "/.second"};
    for (const std::string &glyph : glyphs)
        std::ofstream(glyph, std::ios::binary) << bytes;
    char name[32];
    for (int i = 0; i < entries / 2; ++i) {
        std::snprintf(name, sizeof name, "/g%06d", i);
        ::link(glyphs[i % 2].c_str(), (folder + name + ".L32").c_str());
        std::ofstream(folder + name + ".C32");
    }
    return folder;
}

/// Page Down and Page Up in turn in the middle of the folder, through the editing session of
/// the real window: each press finds the neighbour, loads it and repaints the grid.
void PageThroughTheFolder(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const std::string folder = pagesFolder(entries);
    NullBeeper beeper;
    FormServices services;
    services.beeper = &beeper;
    TForm1 form(kVexa32, vexa32Layout(), services);
    form.show();
    char name[32];
    std::snprintf(name, sizeof name, "/g%06d.L32", entries / 4);
    form.session().Open(folder + name);
    QCoreApplication::processEvents();
    int step = 1;
    for (auto _ : state) {
        form.session().Page(step);
        step = -step;
    }
    QCoreApplication::processEvents();
}

// --- dot file and export in memory --------------------------------------------------------------

void WriteBothInMemory(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    std::string out;
    out.reserve(8192);
    for (auto _ : state) {
        out.clear();
        WriteDotFile(out, grid);
        WriteCArrayExport(out, grid, "/glyphs/sample.C32");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}

void MemcpySameBytes(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    std::string both;
    WriteDotFile(both, grid);
    WriteCArrayExport(both, grid, "/glyphs/sample.C32");
    std::string out(both.size(), '\0');
    for (auto _ : state) {
        std::memcpy(&out[0], both.data(), both.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// --- save to disk -------------------------------------------------------------------------------

void SaveBothFiles(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    const std::string dot = g_workDir + "/save.L32", exp = g_workDir + "/save.C32";
    std::string bytes, error;
    for (auto _ : state) {
        bytes.clear();
        WriteDotFile(bytes, grid);
        if (!ReplaceFile(dot, bytes, error))
            state.SkipWithError(error.c_str());
        bytes.clear();
        WriteCArrayExport(bytes, grid, exp);
        if (!ReplaceFile(exp, bytes, error))
            state.SkipWithError(error.c_str());
    }
}

void WriteFsyncRenameTwice(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    std::string dotBytes, expBytes;
    WriteDotFile(dotBytes, grid);
    WriteCArrayExport(expBytes, grid, "base.C32");
    const std::string names[2][2] = {{g_workDir + "/.base.L32.tmp", g_workDir + "/base.L32"},
        {g_workDir + "/.base.C32.tmp", g_workDir + "/base.C32"}};
    const std::string *contents[2] = {&dotBytes, &expBytes};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const int fd = ::open(names[i][0].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (::write(fd, contents[i]->data(), contents[i]->size()) < 0)
                state.SkipWithError("write");
            ::fsync(fd);
            ::close(fd);
            ::rename(names[i][0].c_str(), names[i][1].c_str());
        }
        // the folder once, as a durable save of the pair must
        const int dir = ::open(g_workDir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}

// --- load ---------------------------------------------------------------------------------------

void LoadDotFileOf3072(benchmark::State &state)
{
    const std::string path = g_workDir + "/load.L32";
    DotGrid grid(32);
    std::string error;
    for (auto _ : state) {
        if (!LoadDotFile(path, grid, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(grid.Dots[0][0]);
    }
}

void OpenReadClose(benchmark::State &state)
{
    const std::string path = g_workDir + "/load.L32";
    unsigned char buffer[3072];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (::read(fd, buffer, sizeof buffer) != 3072)
            state.SkipWithError("read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer[0]);
    }
}

// --- whole processes ----------------------------------------------------------------------------

struct ProcessRun {
    double seconds;
    long maxRssKiB;
};

ProcessRun runProcess(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    timespec start = {}, end = {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    char text[64] = {};
    const ssize_t n = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    const long peakKiB = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly\n", argv[0]);
        std::exit(1);
    }
    return {
        double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9, peakKiB};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// --- the report ---------------------------------------------------------------------------------

struct Figure {
    std::string name, work, baseline, unit;
    double workValue = 0, baselineValue = 0;
    double goal = 0; ///< 0: report only
};

/// Collects the median of each benchmark's repetitions, in nanoseconds.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name
                    + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string jsonEscape(const std::string &s)
{
    std::string out;
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Arguments: the JSON file to write, the timed vexa32, the minimal Qt program, the layout's
    // floor, the durable export's floor, vexa-glyph, then any of Google Benchmark's own flags.
    if (argc < 7) {
        std::fprintf(stderr,
            "usage: %s OUT.json TIMED_VEXA32 MINIMAL_QT LAYOUT_FLOOR DURABLE_FLOOR VEXA_GLYPH "
            "[benchmark flags]\n",
            argv[0]);
        return 2;
    }
    const std::string jsonPath = argv[1], timedVexa = argv[2], minimalQt = argv[3],
                      layoutFloor = argv[4], durableFloor = argv[5], vexaGlyph = argv[6];
    argv[6] = argv[0];
    argc -= 6;
    argv += 6;

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    loadResources();
    installFontSubstitutes();

    g_workDir = std::filesystem::path(jsonPath).parent_path().string() + "/bench-files";
    std::filesystem::create_directories(g_workDir + "/run");
    std::filesystem::permissions(g_workDir + "/run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (g_workDir + "/run").c_str(), 0);

    // The file both load figures read, written once and left alone.
    {
        std::string bytes;
        WriteDotFile(bytes, sampleGlyph());
        std::ofstream(g_workDir + "/load.L32", std::ios::binary) << bytes;
    }

    const int repetitions = 9;
    for (auto [name, fn] :
        std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>> {
            {"RedrawGridOnSurface", RedrawGridOnSurface},
            {"FillRect1024", FillRect1024},
            {"PressOnTheWindow", PressOnTheWindow},
            {"FillRectOnce", FillRectOnce},
            {"WriteBothInMemory", WriteBothInMemory},
            {"MemcpySameBytes", MemcpySameBytes},
            {"SaveBothFiles", SaveBothFiles},
            {"WriteFsyncRenameTwice", WriteFsyncRenameTwice},
            {"LoadDotFileOf3072", LoadDotFileOf3072},
            {"OpenReadClose", OpenReadClose},
        }) {
        benchmark::RegisterBenchmark(name, fn)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.2)
            ->Unit(benchmark::kNanosecond);
    }
    // The folders first, then time for their last change to lie clearly in the past: the
    // editor keeps a folder's list only once its times have settled, and the figure is the
    // press after the first.
    for (int entries : {100, 100000})
        pagesFolder(entries);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (int entries : {100, 100000}) {
        benchmark::RegisterBenchmark("PageThroughTheFolder", PageThroughTheFolder)
            ->Arg(entries)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.2)
            ->Unit(benchmark::kNanosecond);
    }
    // Repetitions of a figure and its baseline take turns, so that a slow spell of the machine
    // (the disk, above all) falls on both.
    std::vector<char *> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto &m = collector.medians;
    const auto at = [&](const char *name) {
        const auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };

    std::vector<Figure> figures = {
        {"full repaint", "RedrawGrid, 32 x 32, on the window's surface", "1024 QPainter::fillRect",
            "ns", at("RedrawGridOnSurface"), at("FillRect1024"), 1.3},
        {"one press", "FormMouseDown on a cell, real window", "one fillRect 10 x 10", "ns",
            at("PressOnTheWindow"), at("FillRectOnce"), 3},
        {"dot file + export, in memory", "WriteDotFile + WriteCArrayExport",
            "memcpy of the same bytes", "ns", at("WriteBothInMemory"), at("MemcpySameBytes"), 0},
        {"save to disk", "both files: temporary, fsync, rename; the folder's fsync",
            "write, fsync, rename twice, fsync the folder", "ns", at("SaveBothFiles"),
            at("WriteFsyncRenameTwice"), 1.2},
        {"load", "checks + ReadDotFile of 3072 bytes", "open, read, close", "ns",
            at("LoadDotFileOf3072"), at("OpenReadClose"), 1.5},
        {"Page Down, 100,000 entries", "a press in a folder of 50,000 dot files and their arrays",
            "the full repaint", "ns", at("PageThroughTheFolder/100000"), at("RedrawGridOnSurface"),
            2},
        {"Page Down, 100 entries", "a press in a folder of 50 dot files and their arrays",
            "the full repaint", "ns", at("PageThroughTheFolder/100"), at("RedrawGridOnSurface"), 0},
    };

    // Whole processes, taken in turn, medians.
    const int runs = 11;
    std::vector<double> vexaStart, floorStart, minimalStart, vexaRss, floorRss, minimalRss;
    for (const std::string &program : {timedVexa, layoutFloor, minimalQt})
        runProcess({program}); // warm the page cache for all
    for (int i = 0; i < runs; ++i) {
        vexaStart.push_back(runProcess({timedVexa}).seconds * 1e3);
        floorStart.push_back(runProcess({layoutFloor}).seconds * 1e3);
        minimalStart.push_back(runProcess({minimalQt}).seconds * 1e3);
    }
    for (int i = 0; i < runs; ++i) {
        vexaRss.push_back(double(runProcess({timedVexa, "toggles"}).maxRssKiB));
        floorRss.push_back(double(runProcess({layoutFloor}).maxRssKiB));
        minimalRss.push_back(double(runProcess({minimalQt}).maxRssKiB));
    }
    figures.push_back({"start-up", "vexa32 to its first black grid, offscreen",
        "the layout's 13 controls, same fonts and texts, to their first paint after a tick", "ms",
        median(vexaStart), median(floorStart), 1.1});
    figures.push_back({"memory", "vexa32 peak RSS after start-up and 1000 toggles",
        "the same 13-control floor's peak RSS", "KiB", median(vexaRss), median(floorRss), 1.1});
    figures.push_back({"start-up, blank", "vexa32 to its first black grid, offscreen",
        "a blank Qt window to its first 100 ms tick", "ms", median(vexaStart), median(minimalStart),
        0});
    figures.push_back({"memory, blank", "vexa32 peak RSS after start-up and 1000 toggles",
        "the blank Qt window's peak RSS", "KiB", median(vexaRss), median(minimalRss), 0});

    // One file, as a build runs vexa-glyph once per changed glyph: whole processes, 30 pairs
    // taken in turn on the same file in the same folder.
    {
        const std::string dot = g_workDir + "/a.L32", header = g_workDir + "/a.h",
                          floorOutput = g_workDir + "/a.floor";
        std::string bytes;
        WriteDotFile(bytes, sampleGlyph());
        std::ofstream(dot, std::ios::binary) << bytes;
        runProcess({vexaGlyph, "export", dot});
        // --force: each run writes and flushes the export, as after an edit, rather than finding
        // it current and leaving it alone.
        const int pairs = 30;
        std::vector<double> check, xxd, exportOne, floor;
        for (int i = 0; i < pairs; ++i) {
            check.push_back(runProcess({vexaGlyph, "check", dot}).seconds * 1e3);
            xxd.push_back(runProcess({"/usr/bin/xxd", "-i", dot, header}).seconds * 1e3);
            exportOne.push_back(runProcess({vexaGlyph, "export", "--force", dot}).seconds * 1e3);
            floor.push_back(runProcess({durableFloor, dot, floorOutput}).seconds * 1e3);
        }
        figures.push_back({"check, one file", "vexa-glyph check a.L32, a process",
            "xxd -i a.L32 a.h, a process", "ms", median(check), median(xxd), 1.2});
        figures.push_back({"export, one file", "vexa-glyph export a.L32, a process",
            "read, write 2 KiB, fsync, rename, fsync the folder: a C process", "ms",
            median(exportOne), median(floor), 1.2});
        figures.push_back({"durable floor", "that C process", "xxd -i a.L32 a.h, a process", "ms",
            median(floor), median(xxd), 0});
    }

    // A batch of 10,000 dot files: one vexa-glyph export over all of them, against xxd -i run
    // over each, as a build would run them; whole processes both, alternately, medians.
    const int batch = 10000;
    const std::string batchDir = g_workDir + "/batch";
    std::filesystem::create_directories(batchDir);
    std::vector<std::string> exportArgs {vexaGlyph, "export", "--force"};
    {
        std::string bytes;
        WriteDotFile(bytes, sampleGlyph());
        for (int i = 0; i < batch; ++i) {
            exportArgs.push_back(batchDir + "/g" + std::to_string(i) + ".L32");
            std::ofstream(exportArgs.back(), std::ios::binary) << bytes;
        }
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> jobsArgs = exportArgs;
    jobsArgs.insert(jobsArgs.begin() + 3, {"--jobs", std::to_string(cores)});
    std::vector<double> glyphSeconds, jobsSeconds, xxdSeconds;
    for (int round = 0; round < 3; ++round) {
        glyphSeconds.push_back(runProcess(exportArgs).seconds);
        jobsSeconds.push_back(runProcess(jobsArgs).seconds);
        double xxd = 0;
        for (int i = 0; i < batch; ++i) {
            const std::string &in = exportArgs[std::size_t(i) + 3];
            xxd += runProcess({"/usr/bin/xxd", "-i", in, in + ".h"}).seconds;
        }
        xxdSeconds.push_back(xxd);
    }
    figures.push_back({"batch export", "vexa-glyph export of 10,000 dot files, one process",
        "xxd -i over the same 10,000 files", "s", median(glyphSeconds), median(xxdSeconds), 1.0});
    figures.push_back({"batch export, --jobs " + std::to_string(cores),
        "the same, one process, --jobs at the machine's cores", "xxd -i over the same 10,000 files",
        "s", median(jobsSeconds), median(xxdSeconds), 1.0});

    // The same batch again with nothing changed: export finds every output current and leaves
    // it alone, against check, which reads and compares the same files.
    {
        std::vector<std::string> unchanged = exportArgs, checkArgs = exportArgs;
        unchanged.erase(unchanged.begin() + 2);
        checkArgs.erase(checkArgs.begin() + 2);
        checkArgs[1] = "check";
        std::vector<double> again, checked;
        for (int round = 0; round < 3; ++round) {
            again.push_back(runProcess(unchanged).seconds);
            checked.push_back(runProcess(checkArgs).seconds);
        }
        figures.push_back({"export, nothing changed",
            "vexa-glyph export of the 10,000 current files, one process",
            "vexa-glyph check of them", "s", median(again), median(checked), 1.5});
    }

    std::printf(
        "\n%-30s %14s %14s %8s %8s  %s\n", "figure", "median", "baseline", "ratio", "goal", "");
    std::string json = "{\n  \"figures\": [\n";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        const double ratio = f.baselineValue > 0 ? f.workValue / f.baselineValue : 0;
        char goal[16] = "report";
        if (f.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.2f", f.goal);
        const char *verdict = f.goal == 0 ? "" : ratio <= f.goal ? "met" : "MISSED";
        std::printf("%-30s %11.1f %-2s %11.1f %-2s %8.2f %8s  %s\n", f.name.c_str(), f.workValue,
            f.unit.c_str(), f.baselineValue, f.unit.c_str(), ratio, goal, verdict);
        char line[1024];
        std::snprintf(line, sizeof line,
            "    {\"figure\": \"%s\", \"work\": \"%s\", \"baseline\": \"%s\", \"unit\": \"%s\", "
            "\"median\": %.3f, \"baseline_median\": %.3f, \"ratio\": %.4f, \"goal\": %s}%s\n",
            jsonEscape(f.name).c_str(), jsonEscape(f.work).c_str(), jsonEscape(f.baseline).c_str(),
            f.unit.c_str(), f.workValue, f.baselineValue, ratio,
            f.goal > 0 ? std::to_string(f.goal).c_str() : "null",
            i + 1 < figures.size() ? "," : "");
        json += line;
    }
    json += "  ]\n}\n";
    std::ofstream(jsonPath) << json;
    std::printf("\nwritten to %s\n", jsonPath.c_str());
    std::filesystem::remove_all(g_workDir);
    return 0;
}
