# Turns a text file into a C++ header holding it as a constant:
#   cmake -DIN=<file> -DOUT=<header> -DNAME=<constant> -DNAMESPACE=<ns> -P EmbedText.cmake
# gives `namespace <ns> { inline constexpr std::string_view <constant> = R"..."; }`.
# Run by add_custom_command (see runstack_embed_text in the root CMakeLists.txt), so the
# header is made again whenever the file changes.
file(READ "${IN}" text)
set(delimiter "embed")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter )${delimiter}\"")
endif()
get_filename_component(source "${IN}" NAME)
file(WRITE "${OUT}.tmp"
  "// Made at build time from ${source}: do not edit.\n"
  "#pragma once\n\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n"
  "inline constexpr std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n}\n")
# Replaced only when different, so an unchanged source recompiles nothing.
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
