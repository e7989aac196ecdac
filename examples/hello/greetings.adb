with Ada.Text_IO; use Ada.Text_IO;

package body Greetings is

   Greeted : Integer := 0;

   procedure Greet (Name : String) is separate;

begin
   Put_Line ("elaborating Greetings");
end Greetings;
