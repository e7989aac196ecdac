pragma Ada_95;
pragma Warnings (Off);
with System;
package ada_main is

   zorv_argc : Integer;
   zorv_argv : System.Address;
   zorv_envp : System.Address;

   pragma Import (C, zorv_argc);
   pragma Import (C, zorv_argv);
   pragma Import (C, zorv_envp);

   zorv_exit_status : Integer;
   pragma Import (C, zorv_exit_status);

   ZORV_Version : constant String :=
                    "ZORV Version: 7.4.0" & ASCII.NUL;
   pragma Export (C, ZORV_Version, "__zorv_version");

   Ada_Main_Program_Name : constant String := "_ada_main" & ASCII.NUL;
   pragma Export (C, Ada_Main_Program_Name, "__zorv_ada_main_program_name");

   procedure adainit;
   pragma Export (C, adainit, "adainit");

   procedure adafinal;
   pragma Export (C, adafinal, "adafinal");

   function main
     (argc : Integer;
      argv : System.Address;
      envp : System.Address)
      return Integer;
   pragma Export (C, main, "main");

   type Version_32 is mod 2 ** 32;
   u00001 : constant Version_32 := 16#a88a65ed#;
   pragma Export (C, u00001, "mainB");

   --  BEGIN ELABORATION ORDER
   --  ada%s
   --  ada.text_io%s
   --  system%s
   --  system.standard_library%s
   --  system.standard_library%b
   --  main%b
   --  END ELABORATION ORDER

end ada_main;
