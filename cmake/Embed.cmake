# Generated sources are rewritten only when their content changes, so a re-run of CMake
# does not force a rebuild.
function(vhms_write_if_changed path content)
  set(tmp "${path}.tmp")
  file(WRITE "${tmp}" "${content}")
  configure_file("${tmp}" "${path}" COPYONLY)
  file(REMOVE "${tmp}")
endfunction()

# Wraps a text file as `extern const std::string_view <symbol>;` in namespace vhms::embedded.
function(vhms_embed_text out_cpp symbol file)
  file(READ "${file}" text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  vhms_write_if_changed("${out_cpp}"
"#include <string_view>
namespace vhms::embedded {
extern const std::string_view ${symbol};
const std::string_view ${symbol} = R\"vhms_embed(${text})vhms_embed\";
}
")
endfunction()
