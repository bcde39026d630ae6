# Turns a binary file into a C++ source defining one const byte array (and,
# with SIZE_SYMBOL, a const size_t holding its length).
#   cmake -DINPUT=in.bin -DOUTPUT=out.cpp -DSYMBOL=Name -DHEADER=path.h
#         [-DSIZE=bytes] [-DSIZE_SYMBOL=Name] -P embed_binary.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR length "${hex_length} / 2")
if(DEFINED SIZE AND NOT length EQUAL SIZE)
  message(FATAL_ERROR "${INPUT} holds ${length} bytes, expected ${SIZE}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file instead.\n"
  "#include \"${HEADER}\"\n\n"
  "const uint8_t ${SYMBOL}[${length}] = {\n${bytes}\n};\n")
if(DEFINED SIZE_SYMBOL)
  file(APPEND "${OUTPUT}.tmp" "extern const size_t ${SIZE_SYMBOL} = ${length};\n")
endif()
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
