#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vhms::operations {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
    int exit_code = -1;  // -1 when it could not start or ended by a signal
    std::string errors;  // what it wrote to standard error (the start of it)
};

// Runs argv[0] (a path, or a name looked up on PATH) with `extra` added to this process's
// environment, standard input from /dev/null and standard output into `output_file` (created
// 0600) or discarded. Nothing passes through a shell.
ProgramRun run_program(const std::vector<std::string>& argv, const Environment& extra = {},
                       const std::string& output_file = "");

// Throws std::runtime_error "<what> failed: <its errors>" unless the program exited with 0.
void require_success(const ProgramRun& run, std::string_view what);

// The libpq environment (PGHOST, PGDATABASE, PGUSER, ...) equivalent to a connection string, so
// the PostgreSQL tools connect where the service does without the string (and any password in
// it) appearing on their command line. Throws on a malformed string.
Environment libpq_environment(const std::string& conninfo);

// The value of one keyword of a connection string ("user", "dbname"), "" when absent.
std::string conninfo_value(const std::string& conninfo, std::string_view keyword);

}  // namespace vhms::operations
