/*
 * Starts external programs without a shell, records their exit status and standard error, and
 * turns a libpq connection string into the environment variables or single values the PostgreSQL
 * tools need. run_program gives the child this process's environment merged with extra pairs,
 * standard input from /dev/null, standard output to a file or /dev/null, and standard error
 * through a close-on-exec pipe. It reads that pipe until end of file before it waits for the
 * child. require_success turns a nonzero run into an exception. libpq_environment and
 * conninfo_value both parse with PQconninfoParse and walk the option array up to its null keyword.
 */
#include "operations/child_process.hpp"

#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace vhms::operations {
namespace {

// Appending stops once the captured text has reached this size. A chunk is appended whole, so the
// text can end up to 4095 bytes past the limit.
constexpr std::size_t kMaxErrorText = 16 * 1024;

// Owns the spawn file actions so they are destroyed on every return and throw path. Copying is
// deleted so the same actions are never destroyed twice.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

// Keyed by name, so an `extra` pair replaces an inherited variable of the same name, inherited
// entries without '=' are dropped, and the result is sorted by name. For example, inherited
// PGUSER=a with extra PGUSER=b gives the single entry "PGUSER=b".
std::vector<std::string> merged_environment(const Environment& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string_view item = *e;
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos) vars[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
    }
    for (const auto& [name, value] : extra) vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// The pointers point into the strings' own buffers, so `items` must outlive them and stay
// unchanged. The trailing null ends the array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& item : items) out.push_back(item.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const Environment& extra, const std::string& output_file) {
    if (argv.empty()) throw std::invalid_argument("run_program needs a program");
    int error_pipe[2];
    // Close-on-exec keeps the read end out of the child. The write end reaches the child only as
    // the descriptor that dup2 places on 2.
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe: " + std::string(std::strerror(errno)));

    FileActions files;
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    if (output_file.empty())
        posix_spawn_file_actions_addopen(&files.actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&files.actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files.actions, error_pipe[1], 2);

    // The copy provides mutable buffers for the char* array that posix_spawnp takes.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment(extra);
    auto arg_ptrs = pointers(args);
    auto env_ptrs = pointers(env);
    pid_t pid = 0;
    // posix_spawnp searches PATH when argv[0] contains no slash. It returns an error number
    // instead of setting errno.
    const int spawned = ::posix_spawnp(&pid, args[0].c_str(), &files.actions, nullptr, arg_ptrs.data(), env_ptrs.data());
    ::close(error_pipe[1]);

    // If the spawn fails, exit_code keeps its default of -1 and `errors` holds the reason.
    ProgramRun run;
    if (spawned != 0) {
        ::close(error_pipe[0]);
        run.errors = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }
    // The pipe is drained to end of file before waitpid, even past the cap, so a child that writes
    // a lot never blocks on a full pipe. End of file arrives once the child exits, because the
    // parent closed its own write end above.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(error_pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (run.errors.size() < kMaxErrorText) run.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(error_pipe[0]);
    int status = 0;
    // Retries only when interrupted by a signal.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1, like one that never started.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!run.errors.empty() && (run.errors.back() == '\n' || run.errors.back() == ' ')) run.errors.pop_back();
    return run;
}

// Returns silently on exit code 0. Otherwise the message is "<what> failed", followed by ":
// <errors>" when something was captured.
void require_success(const ProgramRun& run, std::string_view what) {
    if (run.exit_code == 0) return;
    std::string message = std::string(what) + " failed";
    if (!run.errors.empty()) message += ": " + run.errors;
    throw std::runtime_error(message);
}

namespace {
using Options = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// On failure PQconninfoParse returns null and may set `error`, which must be freed with PQfreemem.
// A null `error` means it ran out of memory.
Options parse(const std::string& conninfo) {
    char* error = nullptr;
    Options options(PQconninfoParse(conninfo.c_str(), &error), &PQconninfoFree);
    if (!options) {
        const std::string why = error ? error : "out of memory";
        PQfreemem(error);
        throw std::runtime_error("the database connection string is malformed: " + why);
    }
    return options;
}
}  // namespace

Environment libpq_environment(const std::string& conninfo) {
    Environment out;
    const Options options = parse(conninfo);
    // Only keywords with a non-empty value and a libpq environment variable are kept, for example
    // "host=db user=x" gives PGHOST=db and PGUSER=x.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (o->val && *o->val && o->envvar) out.emplace_back(o->envvar, o->val);
    return out;
}

std::string conninfo_value(const std::string& conninfo, std::string_view keyword) {
    const Options options = parse(conninfo);
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (keyword == o->keyword && o->val) return o->val;
    return {};
}

}  // namespace vhms::operations
