# The toolkit's tests link the toolkit alone; OpenSSL's libcrypto is the oracle that its
# ciphers, integer arithmetic and RSA are checked against, never called by the toolkit itself.
set(area_link_libraries lxcrypto)
set(area_extra_libraries OpenSSL::Crypto)
