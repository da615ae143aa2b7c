# The toolkit's tests link the toolkit alone.
set(area_link_libraries lxcrypto)
