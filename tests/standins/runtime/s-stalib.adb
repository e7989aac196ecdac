--  Everything of System.Standard_Library is in the C part of the runtime.

package body System.Standard_Library is
end System.Standard_Library;
