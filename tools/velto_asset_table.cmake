# velto_asset_table(<target> <dist_dir>): a static library holding every file of
# <dist_dir> as an asset table (see asset_table.h). The folder is globbed with
# CONFIGURE_DEPENDS, so a rebuilt interface with new hashed file names is picked up by
# the next `cmake --build` without a manual reconfigure; a changed file re-packs too.
# A missing folder fails the build with the generator's sentence on how to make it.
function(velto_asset_table target dist_dir)
  get_filename_component(dist "${dist_dir}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tools "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  file(GLOB_RECURSE inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dist}/*")
  set(always)
  if(NOT EXISTS "${dist}")
    message(WARNING "${dist} does not exist yet: run `npm run build:web` first (`make build` does it)")
    # Never up to date, so every build runs the generator, which fails with that sentence
    # instead of linking a table left over from an earlier folder.
    set(always "${out}/${target}.dist-missing")
    set_source_files_properties("${always}" PROPERTIES SYMBOLIC TRUE)
  endif()
  add_custom_command(
    OUTPUT "${out}/${target}.bin" "${out}/${target}.S" "${out}/${target}.cpp" ${always}
    COMMAND velto-asset-gen "${dist}" "${out}" "${target}"
    DEPENDS velto-asset-gen ${inputs}
    COMMENT "Packing ${dist} into the asset table ${target}"
    VERBATIM)
  # The assembler does not report .incbin inputs as dependencies.
  set_source_files_properties("${out}/${target}.S" PROPERTIES OBJECT_DEPENDS "${out}/${target}.bin")
  add_library(${target} STATIC "${out}/${target}.S" "${out}/${target}.cpp" "${tools}/asset_lookup.cpp")
  target_include_directories(${target} PUBLIC "${tools}")
endfunction()
