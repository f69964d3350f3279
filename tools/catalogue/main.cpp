// vhms-catalogue-builder --input DIR --output FILE.cpp [--name NAME] [--form incbin|array]
//                        [--cache DIR] [--quality 0-11]
// Writes FILE.cpp and, for the incbin form, FILE.bin beside it. Files are rewritten only when
// their content changes, so an unchanged client build recompiles nothing.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "builder.hpp"

namespace fs = std::filesystem;
using namespace vhms::catalogue_builder;

namespace {

// Exits with status 2 for bad arguments, keeping status 1 for a build that fails in main.
[[noreturn]] void usage() {
    std::fputs("usage: vhms-catalogue-builder --input DIR --output FILE.cpp [--name NAME] [--form incbin|array]\n"
               "                              [--cache DIR] [--quality 0-11]\n",
               stderr);
    std::exit(2);
}

// An unreadable or missing file just fails the comparison and is written. A matching one is left
// untouched, so its timestamp stays and nothing downstream rebuilds.
void write_if_changed(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == content)
            return;
    }
    // Writes beside the target and renames over it, so a reader sees either the old content or the
    // whole new content, never a half-written file.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path input, output;
    std::string name = "embedded_catalogue";
    DataForm form = DataForm::incbin;
    BuildOptions options;
    // Every flag takes a value. A flag given last with nothing after it, an unknown flag, or a
    // --form other than incbin or array all end in usage().
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) usage();
        const std::string value = argv[++i];
        if (arg == "--input") input = value;
        else if (arg == "--output") output = value;
        else if (arg == "--name") name = value;
        else if (arg == "--cache") options.cache_dir = value;
        else if (arg == "--quality") options.quality = std::atoi(value.c_str());
        else if (arg == "--form" && (value == "incbin" || value == "array"))
            form = value == "incbin" ? DataForm::incbin : DataForm::char_array;
        else usage();
    }
    // Quality is only range-checked here, after all arguments are read.
    if (input.empty() || output.empty() || options.quality < 0 || options.quality > 11) usage();

    try {
        const auto files = read_export(input);
        const Built built = build(files, options);
        // For example, "gen/cat.cpp" gives "gen/cat.bin". It is made absolute because generate
        // writes this path into the .incbin line, which then does not depend on where the source
        // is later assembled from.
        fs::path blob_path = output;
        blob_path.replace_extension(".bin");
        blob_path = fs::absolute(blob_path);
        const Output out = generate(built, name, form, blob_path);
        // The blob shares the output's directory, so this one call covers both writes.
        if (output.has_parent_path()) fs::create_directories(output.parent_path());
        if (form == DataForm::incbin) write_if_changed(blob_path, out.blob);
        write_if_changed(output, out.source);

        // raw and packed sum the uncompressed and compressed sizes of every entry for the report
        // line.
        std::size_t raw = 0, packed = 0, inline_count = 0;
        for (const auto& e : built.entries) raw += e.size, packed += e.compressed.size();
        for (const auto& p : built.pages) inline_count += p.inline_hashes.size();
        std::printf("catalogue: %zu files, %zu bytes (%zu compressed), %zu script files, %zu pages, %zu inline scripts\n",
                    built.entries.size(), raw, packed, built.script_hashes.size(), built.pages.size(), inline_count);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhms-catalogue-builder: %s\n", e.what());
        return 1;
    }
}
