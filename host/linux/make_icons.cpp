// vhms-make-icons DIR: writes the application's icon set (32x32.png, 128x128.png,
// 128x128@2x.png, icon.ico) into DIR.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_icon.hpp"

namespace fs = std::filesystem;

namespace {

// Cairo's PNG stream callback: `closure` is the std::string handed to
// cairo_surface_write_to_png_stream, and each chunk is appended to it. It never reports an error.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::string*>(closure);
    out->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Encodes the icon as PNG bytes in memory. The surface is destroyed before the status is checked,
// so a failed encoding throws cairo's message for that status.
std::string png(int size) {
    cairo_surface_t* surface = vhms::host::draw_app_icon(size);
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append_bytes, &bytes);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
    return bytes;
}

// Little-endian writers for the .ico header: put16 emits the low byte first, and put32 writes the
// low half first, so 0x00012345 becomes 45 23 01 00.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An .ico may hold PNG images directly; a size of 256 is written as 0.
std::string ico(const std::vector<std::pair<int, std::string>>& images) {
    std::string out;
    // Directory header: reserved 0, type 1 (icon), then the number of images.
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image. With three images
    // the first PNG begins at 54, and each later offset adds the previous PNG's size.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& [size, bytes] : images) {
        out += static_cast<char>(size >= 256 ? 0 : size);
        out += static_cast<char>(size >= 256 ? 0 : size);
        out += '\0';  // no palette
        out += '\0';
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(bytes.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    // PNG bodies follow in the same order as their entries, which is what makes the offsets above
    // point at them.
    for (const auto& image : images) out += image.second;
    return out;
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The stream state is checked after writing, so a file that cannot be opened and a failed
    // write both throw with the path.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vhms-make-icons DIR\n", stderr);
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        fs::create_directories(dir);
        // Each size is encoded once; the 256-pixel PNG serves both as the @2x file and as the
        // largest .ico image.
        const std::string small = png(32), medium = png(128), large = png(256);
        write(dir / "32x32.png", small);
        write(dir / "128x128.png", medium);
        write(dir / "128x128@2x.png", large);
        write(dir / "icon.ico", ico({{32, small}, {128, medium}, {256, large}}));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhms-make-icons: %s\n", e.what());
        return 1;
    }
}
