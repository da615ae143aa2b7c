# The product information tests run on the real host layer (CNG over OpenSSL); they make their
# own RSA key pairs and protected files with the product key tooling, and OpenSSL checks them.
set(area_extra_libraries lxproductkey_core OpenSSL::Crypto)
