--  Greetings are printed through Ada.Text_IO; the body is elaborated
--  right after the spec.

package Greetings is
   pragma Elaborate_Body;

   procedure Greet (Name : String);
end Greetings;
