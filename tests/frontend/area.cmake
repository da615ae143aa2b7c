# The front-end interface's tests read the XML documents it hands out with an XML parser of
# their own, pugixml (the JSON ones with nlohmann-json, header-only), beside the module.
set(area_extra_libraries PkgConfig::PUGIXML)
