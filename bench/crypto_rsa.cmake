# The toolkit's RSA beside OpenSSL's; OpenSSL is linked here only, as the yardstick.
set(bench_link_libraries lxcrypto)
set(bench_extra_libraries OpenSSL::Crypto)
