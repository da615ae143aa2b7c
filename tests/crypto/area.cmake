# The toolkit's tests link the toolkit alone; OpenSSL serves only as an oracle to compare with.
set(area_link_libraries lxcrypto)
set(area_extra_libraries OpenSSL::Crypto)
