// Saving and restoring the running state of a digest or RC4 object: a tag naming the
// algorithm followed by the implementation context's bytes. A saved state means something only
// to the same build of the toolkit in the same process. The functions sit in the info records.
#pragma once

#include "crypto/toolkit/types.h"

TkStatus TkSaveSha1State(TkAlgObject* object, TkItem* state);
TkStatus TkSaveMd5State(TkAlgObject* object, TkItem* state);
TkStatus TkSaveSha256State(TkAlgObject* object, TkItem* state);
TkStatus TkSaveRc4State(TkAlgObject* object, TkItem* state);

// The object must be empty: it takes the algorithm, an Init over the chooser and the state.
TkStatus TkRestoreSha1State(TkAlgObject* object, const void* unused, const TkItem* state,
                            TkChooser chooser);
TkStatus TkRestoreMd5State(TkAlgObject* object, const void* unused, const TkItem* state,
                           TkChooser chooser);
TkStatus TkRestoreSha256State(TkAlgObject* object, const void* unused, const TkItem* state,
                              TkChooser chooser);
TkStatus TkRestoreRc4State(TkAlgObject* object, const void* unused, const TkItem* state,
                           TkChooser chooser);
