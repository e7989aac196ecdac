--  System.Standard_Library: the unit every bound program depends on. Its
--  finalization routine is implemented in C in the runtime library.

package System.Standard_Library is
   pragma Preelaborate;

   procedure Adafinal;
   pragma Import (C, Adafinal, "system__standard_library__adafinal");
end System.Standard_Library;
