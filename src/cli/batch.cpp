#include "cli/batch.h"

#include "cli/field_tree.h"
#include "cli/interrupts.h"
#include "cli/outputs.h"
#include "core/io/file_names.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <thread>

namespace rebound::cli {

namespace {

std::string NameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `name` with its extension replaced by `extension`.
std::string Renamed(const std::string &name, const std::string &extension)
{
    const std::string ext = FileExtension(name);
    return name.substr(0, name.size() - ext.size()) + extension;
}

struct Job {
    std::string input;
    std::string output;
    std::ostringstream out;
    std::ostringstream err;
    int code = kExitOk;
};

// The single-input arguments of one job: the input and -o, the rest as given.
ParsedArgs JobArgs(const ParsedArgs &args, const Job &job)
{
    ParsedArgs one = args;
    one.operands = {job.input};
    one.values.erase("--out-dir");
    one.values["-o"] = job.output;
    one.flags.erase("--in-place");
    return one;
}

void RunJob(const CliCommand &command, const ParsedArgs &args, Job &job, const CliContext &context)
{
    CliContext own = WithStreams(context, job.out, job.err);
    own.err_is_terminal = false; // the job's messages are gathered, then passed on
    own.in_batch = true;
    // A thread must not end on an exception: it would end the process.
    try {
        job.code = command.run(JobArgs(args, job), own);
    } catch (const std::bad_alloc &) {
        job.code = Fail(own, "文件[" + job.input + "]未能处理：内存不足");
    } catch (const std::exception &error) {
        job.code = Fail(own, "文件[" + job.input + "]未能处理：内部错误：" + error.what());
    }
}

// Runs every job, on as many threads as there are cores when `parallel`;
// shows "已完成 k/n" on stderr while the work lasts more than a second and
// stderr is a terminal.
void RunJobs(const CliCommand &command, const ParsedArgs &args, std::vector<Job> &jobs, CliContext &context)
{
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    const auto progress = [&](std::size_t done) {
        if (context.err_is_terminal && std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
            context.err << "\r已完成 " << done << "/" << jobs.size() << std::flush;
            shown = true;
        }
    };
    if (!command.batch.parallel) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            RunJob(command, args, jobs[i], context);
            progress(i + 1);
        }
        if (shown)
            context.err << "\r\x1b[K" << std::flush;
        return;
    }

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            RunJob(command, args, jobs[i], context);
            ++done;
            const std::lock_guard lock(mutex);
            finished.notify_all();
        }
    };
    // Every core busy, and more threads than cores: each save waits for
    // its flush to the disk, and the disk takes several flushes at once.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(4 * cores, jobs.size());
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back(work);

    std::unique_lock lock(mutex);
    while (done < jobs.size()) {
        finished.wait_for(lock, std::chrono::milliseconds(200));
        progress(done);
    }
    lock.unlock();
    for (std::thread &worker : workers)
        worker.join();
    if (shown)
        context.err << "\r\x1b[K" << std::flush;
}

} // namespace

bool WantsBatch(const ParsedArgs &args)
{
    return args.Value("--out-dir") || args.Has("--in-place") || args.operands.size() > 1;
}

int RunBatch(const CliCommand &command, const ParsedArgs &args, CliContext &context)
{
    const BatchSpec &spec = command.batch;
    if (args.operands.empty())
        return UsageError(context, "缺少输入工程文件");
    const std::string *dir = args.Value("--out-dir");
    const bool in_place = args.Has("--in-place");
    if (dir && in_place)
        return UsageError(context, "--out-dir与--in-place只能选一个");
    if ((dir || in_place) && args.Value("-o"))
        return UsageError(context, std::string(dir ? "--out-dir" : "--in-place") + "不能与-o同用");
    if (dir && dir->empty())
        return UsageError(context, "选项--out-dir的值为空");
    if (!dir && !in_place) {
        return UsageError(context, std::string(command.name) + " 有多个输入文件时需要--out-dir" +
                                       (spec.in_place ? "或--in-place" : ""));
    }

    int code = kExitOk;
    const std::string extension = OutputExtension(args, command, context, code);
    if (extension.empty())
        return code;

    std::vector<Job> jobs(args.operands.size());
    std::set<std::string> outputs;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].input = args.operands[i];
        jobs[i].output = in_place ? jobs[i].input : *dir + "/" + Renamed(NameOf(jobs[i].input), extension);
        if (!outputs.insert(jobs[i].output).second)
            return UsageError(context, "多个输入文件会写出同一个文件：" + jobs[i].output);
    }

    // Nothing is written when an output would replace an input: --in-place
    // is the one way to write back, never --out-dir onto the inputs' own folder.
    if (dir) {
        const std::string hint = spec.in_place ? "；要写回输入文件请用--in-place" : "";
        for (const Job &job : jobs) {
            if (const int refused = RefuseOutputOverInput(job.output, args.operands, context, hint))
                return refused;
        }
        if (const int made = MakeOutputFolder(*dir, context))
            return made;
    }

    NoteBatchStarted(jobs.size());
    RunJobs(command, args, jobs, context);

    // In the order of the inputs; each input's printed results under its name.
    for (const Job &job : jobs) {
        const std::string out = job.out.str();
        // JSON results name their input themselves, one line each (JSON
        // Lines), a failed input with its error.
        if (!out.empty() && !args.Has("--json"))
            context.out << "文件：" << job.input << "\n";
        context.out << out;
        const std::string err = job.err.str();
        if (job.code != kExitOk && args.Has("--json"))
            WriteJsonErrorLine(context.out, job.input, JsonErrorText(err));
        if (job.code != kExitOk && err.find(job.input) == std::string::npos)
            context.err << "rebound-cli：文件[" << job.input << "]未能处理：\n";
        context.err << err;
        code = std::max(code, job.code);
    }
    return code;
}

} // namespace rebound::cli
