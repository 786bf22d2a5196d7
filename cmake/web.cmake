# The web interface is bundled into _site/ and, with the configuration in config/, turned into generated
# sources: the embedded asset table and the application context.
file(GLOB_RECURSE VLM_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
file(GLOB_RECURSE VLM_CONFIG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/config/*)
set(VLM_SITE_DIR ${CMAKE_SOURCE_DIR}/_site CACHE PATH "Where the bundled web interface is written")
set(VLM_SITE_STAMP ${CMAKE_BINARY_DIR}/gen/site.stamp)
set(VLM_GEN_DIR ${CMAKE_BINARY_DIR}/gen)

add_custom_command(
  OUTPUT ${VLM_SITE_STAMP}
  COMMAND node ${CMAKE_SOURCE_DIR}/scripts/build-web.mjs ${VLM_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${VLM_SITE_STAMP}
  DEPENDS ${VLM_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/build-web.mjs ${CMAKE_SOURCE_DIR}/package-lock.json
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Bundling the web interface")

add_custom_command(
  OUTPUT ${VLM_GEN_DIR}/assets_table.cpp ${VLM_GEN_DIR}/assets_blob.S ${VLM_GEN_DIR}/app_context_data.cpp
  COMMAND node ${CMAKE_SOURCE_DIR}/scripts/gen-embed.mjs ${CMAKE_SOURCE_DIR} ${VLM_SITE_DIR} ${VLM_GEN_DIR}
  DEPENDS ${VLM_SITE_STAMP} ${VLM_CONFIG_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/gen-embed.mjs
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Generating the embedded assets and the application context")

add_library(vlm_generated STATIC
  ${VLM_GEN_DIR}/assets_table.cpp ${VLM_GEN_DIR}/assets_blob.S ${VLM_GEN_DIR}/app_context_data.cpp)
target_link_libraries(vlm_generated PUBLIC vlm_deps)
set_source_files_properties(${VLM_GEN_DIR}/assets_blob.S PROPERTIES OBJECT_DEPENDS ${VLM_GEN_DIR}/assets_table.cpp)
