# The classic centre's tests read the documents the centre serves with an XML parser of their
# own, pugixml, beside the module and the host layer.
set(area_extra_libraries PkgConfig::PUGIXML)
